// Turns a picture into the bytes of a JPEG file.
#pragma once

#include "app/Graphics.h"
#include "jpeg/ByteBuffer.h"

// Replaces the content of `data` with the JFIF file of the picture, encoded
// at the quality brought into 1 to 100. A null picture is an empty one,
// which the library refuses. Throws EJPEG for the library's failures,
// EOutOfMemory when the library runs out of memory, EStreamError when the
// encoded bytes do, and EOutOfResources when the picture's pixels cannot be
// read; `data` is then empty.
void EncodeJPEG(const TBitmapImage* picture, int quality, ByteBuffer& data);
