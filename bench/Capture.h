// The capture as the tray program runs it, without the save dialog: the
// primary screen copied into a screen-format picture, then saved as a JPEG
// image of quality 85.
#pragma once

#include <string>

#include "app/Graphics.h"

// The capture's JPEG image quality.
inline constexpr int kCaptureQuality = 85;

// Gives the picture the primary screen's size; it is white until drawn into.
void SizeToPrimaryScreen(TBitmap& bitmap);

// Copies the screen, one for one, into the picture.
void CopyScreenInto(TBitmap& bitmap);

// One whole capture: picture, screen copy, JPEG image, save to the path.
void CaptureToFile(const std::string& path);
