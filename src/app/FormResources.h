// The window descriptions compiled into the program, by file name.
#pragma once

// The description's text, or nullptr when there is none of that name.
const char* FindFormResource(const char* name);
