# Writes a C++ source that holds each window description as a string, found
# by the name of the file it came from ("Unit1.dfm").
separate_arguments(inputs NATIVE_COMMAND "${INPUTS}")
set(body "#include \"app/FormResources.h\"\n\n#include <cstring>\n\nnamespace {\nstruct Entry {\n  const char* name;\n  const char* text;\n};\nconst Entry entries[] = {\n")
foreach(input IN LISTS inputs)
  file(READ ${SOURCE_DIR}/${input} text)
  string(APPEND body "    {\"${input}\", R\"korvane(${text})korvane\"},\n")
endforeach()
string(APPEND body "};\n}  // namespace\n\nconst char* FindFormResource(const char* name) {\n  for (const Entry& entry : entries)\n    if (std::strcmp(entry.name, name) == 0) return entry.text;\n  return nullptr;\n}\n")
file(WRITE ${OUTPUT} "${body}")
