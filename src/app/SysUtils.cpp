#include "app/SysUtils.h"

std::string SystemErrorOr(const std::string& systemText, const char* fallback) {
  return systemText.empty() ? std::string(fallback) : systemText;
}
