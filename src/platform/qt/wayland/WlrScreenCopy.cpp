#include "platform/qt/wayland/WlrScreenCopy.h"

#include <wayland-client.h>

#include <QScreen>
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/qt/wayland/SharedPixels.h"
#include "platform/qt/wayland/WaylandEvents.h"
#include "wlr-screencopy-unstable-v1-client-protocol.h"

namespace platform::qt::wayland {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A compositor that stops answering halfway is not waited for longer.
constexpr auto kTimeout = 5s;
// wl_output's name event came with version 4.
constexpr std::uint32_t kOutputWithName = 4;

struct Output {
  wl_output* output = nullptr;
  std::string name;
};

// The program's own connection to the compositor and the globals a copy
// needs, all released with it.
class Connection {
 public:
  Connection() : display_(wl_display_connect(nullptr)) {}
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Binds the globals and learns the outputs' names; false when the
  // compositor cannot be reached or does not answer in time.
  bool Start(Clock::time_point deadline);
  wl_display* Display() const { return display_; }
  wl_shm* Shm() const { return shm_; }
  zwlr_screencopy_manager_v1* Manager() const { return manager_; }
  // The output Qt calls `name`; the only one where the compositor names
  // none.
  wl_output* OutputNamed(const std::string& name) const;

 private:
  static void Global(void* data, wl_registry* registry, std::uint32_t id, const char* interface,
                     std::uint32_t version);
  static void GlobalRemove(void*, wl_registry*, std::uint32_t) {}

  wl_display* display_;
  wl_registry* registry_ = nullptr;
  wl_shm* shm_ = nullptr;
  zwlr_screencopy_manager_v1* manager_ = nullptr;
  // Each output where its listener finds it, also when more come.
  std::vector<std::unique_ptr<Output>> outputs_;
};

// Only the name is of use.
const wl_output_listener kOutputListener{
    .geometry = [](void*, wl_output*, int, int, int, int, int, const char*, const char*, int) {},
    .mode = [](void*, wl_output*, std::uint32_t, int, int, int) {},
    .done = [](void*, wl_output*) {},
    .scale = [](void*, wl_output*, int) {},
    .name = [](void* data, wl_output*,
               const char* name) { static_cast<Output*>(data)->name = name; },
    .description = [](void*, wl_output*, const char*) {},
};

Connection::~Connection() {
  if (!display_) return;
  for (const auto& output : outputs_) wl_output_destroy(output->output);
  if (manager_) zwlr_screencopy_manager_v1_destroy(manager_);
  if (shm_) wl_shm_destroy(shm_);
  if (registry_) wl_registry_destroy(registry_);
  wl_display_disconnect(display_);
}

void Connection::Global(void* data, wl_registry* registry, std::uint32_t id, const char* interface,
                        std::uint32_t version) {
  auto& self = *static_cast<Connection*>(data);
  const std::string name = interface;
  if (name == wl_shm_interface.name && !self.shm_) {
    self.shm_ = static_cast<wl_shm*>(wl_registry_bind(registry, id, &wl_shm_interface, 1));
  } else if (name == zwlr_screencopy_manager_v1_interface.name && !self.manager_) {
    self.manager_ = static_cast<zwlr_screencopy_manager_v1*>(
        wl_registry_bind(registry, id, &zwlr_screencopy_manager_v1_interface, 1));
  } else if (name == wl_output_interface.name) {
    auto& output = *self.outputs_.emplace_back(std::make_unique<Output>());
    output.output = static_cast<wl_output*>(
        wl_registry_bind(registry, id, &wl_output_interface, std::min(version, kOutputWithName)));
  }
}

bool Connection::Start(Clock::time_point deadline) {
  if (!display_) return false;
  static const wl_registry_listener listener{Global, GlobalRemove};
  registry_ = wl_display_get_registry(display_);
  wl_registry_add_listener(registry_, &listener, this);
  if (!RoundTrip(display_, deadline)) return false;
  // The outputs are bound now; their names come with the next answers.
  for (const auto& output : outputs_)
    wl_output_add_listener(output->output, &kOutputListener, output.get());
  return RoundTrip(display_, deadline);
}

wl_output* Connection::OutputNamed(const std::string& name) const {
  for (const auto& output : outputs_)
    if (output->name == name) return output->output;
  const bool unnamed = outputs_.size() == 1 && outputs_.front()->name.empty();
  return unnamed ? outputs_.front()->output : nullptr;
}

// One frame of the screen copy: what the compositor offers to copy into,
// then whether the copy is done.
struct Frame {
  bool offered = false;
  std::uint32_t format = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t stride = 0;
  bool upsideDown = false;
  bool ready = false;
  bool failed = false;

  bool OfferedOrFailed() const { return offered || failed; }
  bool Finished() const { return ready || failed; }
};

// The version bound is 1: a shared-memory buffer is offered, then the copy
// is ready or has failed.
const zwlr_screencopy_frame_v1_listener kFrameListener{
    .buffer =
        [](void* data, zwlr_screencopy_frame_v1*, std::uint32_t format, std::uint32_t width,
           std::uint32_t height, std::uint32_t stride) {
          auto& frame = *static_cast<Frame*>(data);
          frame.offered = true;
          frame.format = format;
          frame.width = width;
          frame.height = height;
          frame.stride = stride;
        },
    .flags =
        [](void* data, zwlr_screencopy_frame_v1*, std::uint32_t flags) {
          static_cast<Frame*>(data)->upsideDown = flags & ZWLR_SCREENCOPY_FRAME_V1_FLAGS_Y_INVERT;
        },
    .ready = [](void* data, zwlr_screencopy_frame_v1*, std::uint32_t, std::uint32_t,
                std::uint32_t) { static_cast<Frame*>(data)->ready = true; },
    .failed = [](void* data,
                 zwlr_screencopy_frame_v1*) { static_cast<Frame*>(data)->failed = true; },
    .damage = [](void*, zwlr_screencopy_frame_v1*, std::uint32_t, std::uint32_t, std::uint32_t,
                 std::uint32_t) {},
    .linux_dmabuf = [](void*, zwlr_screencopy_frame_v1*, std::uint32_t, std::uint32_t,
                       std::uint32_t) {},
    .buffer_done = [](void*, zwlr_screencopy_frame_v1*) {},
};

// Qt's format for the compositor's, or Invalid where Qt has none of the
// same layout.
QImage::Format QtFormatOf(std::uint32_t format) {
  switch (format) {
    case WL_SHM_FORMAT_XRGB8888:
    case WL_SHM_FORMAT_ARGB8888:
      return QImage::Format_RGB32;
    case WL_SHM_FORMAT_XBGR8888:
    case WL_SHM_FORMAT_ABGR8888:
      return QImage::Format_RGBX8888;
    default:
      return QImage::Format_Invalid;
  }
}

// The compositor's copy into the memory given, with the frame's layout;
// whether it is ready there.
bool CopyInto(const Connection& connection, zwlr_screencopy_frame_v1* copy, const Frame& frame,
              int fd, std::size_t size, Clock::time_point deadline) {
  wl_shm_pool* pool = wl_shm_create_pool(connection.Shm(), fd, static_cast<std::int32_t>(size));
  wl_buffer* buffer = wl_shm_pool_create_buffer(
      pool, 0, static_cast<std::int32_t>(frame.width), static_cast<std::int32_t>(frame.height),
      static_cast<std::int32_t>(frame.stride), frame.format);
  zwlr_screencopy_frame_v1_copy(copy, buffer);
  const auto finished = [&frame] { return frame.Finished(); };
  const bool ready = DispatchUntil(connection.Display(), finished, deadline) && frame.ready;
  wl_buffer_destroy(buffer);
  wl_shm_pool_destroy(pool);
  return ready;
}

Capture Copy(const Connection& connection, wl_output* output, const PictureRoom& room,
             Clock::time_point deadline) {
  Frame frame;
  zwlr_screencopy_frame_v1* copy =
      zwlr_screencopy_manager_v1_capture_output(connection.Manager(), 0, output);
  zwlr_screencopy_frame_v1_add_listener(copy, &kFrameListener, &frame);
  Capture capture = Capture::None("the compositor copied no picture");
  const auto offeredOrFailed = [&frame] { return frame.OfferedOrFailed(); };
  if (DispatchUntil(connection.Display(), offeredOrFailed, deadline) && frame.offered) {
    const QImage::Format qtFormat = QtFormatOf(frame.format);
    const std::size_t size = std::size_t{frame.stride} * frame.height;
    const bool sane = qtFormat != QImage::Format_Invalid && frame.width > 0 && frame.height > 0 &&
                      frame.width <= INT16_MAX && frame.height <= INT16_MAX &&
                      frame.stride >= frame.width * 4;
    // The compositor writes the picture into the room itself where it
    // fits there as it is.
    const bool fitsRoom =
        sane && room.shared && room.shared->Size() >= size && qtFormat == QImage::Format_RGB32 &&
        !frame.upsideDown && room.stride == static_cast<std::ptrdiff_t>(frame.stride) &&
        room.size == QSize(static_cast<int>(frame.width), static_cast<int>(frame.height));
    if (fitsRoom) {
      if (CopyInto(connection, copy, frame, room.shared->Fd(), size, deadline))
        capture = Capture::Of(room.Picture());
    } else if (const std::unique_ptr<SharedPixels> memory =
                   sane ? SharedPixels::Allocate(size) : nullptr) {
      if (CopyInto(connection, copy, frame, memory->Fd(), size, deadline)) {
        const QImage shown(memory->Data(), static_cast<int>(frame.width),
                           static_cast<int>(frame.height), static_cast<qsizetype>(frame.stride),
                           qtFormat);
        // Copied out before the memory goes back.
        capture = Capture::Of(
            shown.copy().convertToFormat(QImage::Format_RGB32).mirrored(false, frame.upsideDown));
      }
    }
  }
  zwlr_screencopy_frame_v1_destroy(copy);
  return capture;
}

}  // namespace

Capture WlrScreenCopy::CaptureOutput(const QScreen& screen, const PictureRoom& room) {
  if (unavailable_) return Capture::None("the compositor has no screen copy");
  const Clock::time_point deadline = Clock::now() + kTimeout;
  Connection connection;
  if (!connection.Start(deadline)) return Capture::None("the compositor does not answer");
  if (!connection.Manager() || !connection.Shm()) {
    unavailable_ = true;
    return Capture::None("the compositor has no screen copy");
  }
  wl_output* output = connection.OutputNamed(screen.name().toStdString());
  if (!output) return Capture::None("the compositor does not name the primary output");
  return Copy(connection, output, room, deadline);
}

}  // namespace platform::qt::wayland
