#include "jpeg/JpegError.h"

#include <string>

EJPEG::EJPEG(int messageCode) : EInvalidGraphic("JPEG error #" + std::to_string(messageCode)) {}
