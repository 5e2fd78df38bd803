// One way of a Wayland session to a picture of an output: the compositor's
// own (KWin's, the wlroots screen copy), faster and without the pointer,
// or the desktop portal, which every desktop offers. The screen asks them
// in turn until one gives a picture.
#pragma once

#include <QImage>
#include <QRect>
#include <QSize>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

class QScreen;

namespace platform::qt::wayland {

class SharedPixels;

// What a method answers: a picture and where the output lies in it, in
// device pixels, or the reason there is none, in words for the user.
class Capture {
 public:
  // The picture of the output alone.
  static Capture Of(QImage picture) {
    const QRect whole = picture.rect();
    return Capture(std::move(picture), whole, {});
  }
  // A picture of more than the output, or of less where `output` reaches
  // past it.
  static Capture Of(QImage picture, QRect output) {
    return Capture(std::move(picture), output, {});
  }
  static Capture None(std::string reason) { return Capture({}, {}, std::move(reason)); }

  bool HasPicture() const { return !picture_.isNull(); }
  const QImage& Picture() const { return picture_; }
  QRect Output() const { return output_; }
  const std::string& Reason() const { return reason_; }

 private:
  Capture(QImage picture, QRect output, std::string reason)
      : picture_(std::move(picture)), output_(output), reason_(std::move(reason)) {}

  QImage picture_;
  QRect output_;
  std::string reason_;
};

// Memory that a method may put the output's picture in, in Qt's RGB32
// layout with rows `stride` bytes apart, where the picture has its size:
// the bitmap's own, which a picture read there need not be copied to. The
// caller's, for the call; none where `data` is null. `shared`, where the
// memory is a file a compositor can write into itself, names it.
struct PictureRoom {
  std::uint8_t* data = nullptr;
  QSize size;
  std::ptrdiff_t stride = 0;
  const SharedPixels* shared = nullptr;

  // A picture of the room's memory, which the room's owner keeps.
  QImage Picture() const {
    return QImage(data, size.width(), size.height(), stride, QImage::Format_RGB32);
  }
};

class CaptureMethod {
 public:
  virtual ~CaptureMethod() = default;
  virtual Capture CaptureOutput(const QScreen& output, const PictureRoom& room) = 0;
};

}  // namespace platform::qt::wayland
