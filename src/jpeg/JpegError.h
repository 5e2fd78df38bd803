// The error the JPEG encoder throws for a failure of the library.
#pragma once

#include "app/SysUtils.h"

// A failure of the JPEG library, by the library's own message code.
class EJPEG : public EInvalidGraphic {
 public:
  explicit EJPEG(int messageCode);
};
