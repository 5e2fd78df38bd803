#!/usr/bin/env python3
"""A relay between Wayland clients and a compositor that hides the globals
of the interfaces it is given: a client connected to the relay is never
told they exist, as on a compositor that does not offer them. Everything
else, file descriptors included, passes through unchanged.

    wayland_relay.py [--shrink-copies] COMPOSITOR_SOCKET RELAY_SOCKET [INTERFACE...]

It prints "ready" once RELAY_SOCKET accepts clients, and runs until it is
ended. With no interface it hides nothing: the relay's own cost alone.

With --shrink-copies it is a hostile compositor: on a connection that binds
the wlroots screen copy, the memory the client hands over is cut to nothing
after the compositor has copied into it and before the client hears that
the copy is done. Each try is told on standard error, "shrunk" or "shrink
refused: REASON"."""

import argparse
import os
import socket
import struct
import sys
import threading

DISPLAY_ID = 1
GET_REGISTRY = 1   # wl_display request
DELETE_ID = 1      # wl_display event
GLOBAL = 0         # wl_registry event
BIND = 0           # wl_registry request
SCREEN_COPY = "zwlr_screencopy_manager_v1"
MAX_FDS = 28       # libwayland's limit a message batch
CHUNK = 1 << 16


def _messages(buffer):
    """Whole messages at the front of buffer, as (object, opcode, body,
    bytes), and what is left."""
    messages = []
    offset = 0
    while len(buffer) - offset >= 8:
        target, word = struct.unpack_from("=II", buffer, offset)
        size = word >> 16
        if size < 8 or len(buffer) - offset < size:
            break
        messages.append((target, word & 0xFFFF, buffer[offset + 8:offset + size],
                         buffer[offset:offset + size]))
        offset += size
    return messages, buffer[offset:]


def _interface_of(body):
    """The interface named by the body of a wl_registry.global event or of a
    wl_registry.bind request, which begin alike."""
    length = struct.unpack_from("=I", body, 4)[0]
    return body[8:8 + length - 1].decode(errors="replace")


class Connection:
    """One client's connection, relayed both ways on threads of its own."""

    def __init__(self, client, compositor, hidden, shrink_copies):
        self.client = client
        self.compositor = compositor
        self.hidden = hidden
        self.registries = set()
        self.lock = threading.Lock()
        self.shrink_copies = shrink_copies
        self.copying = False
        # Copies of the descriptors handed over since the last events.
        self.handed_over = []

    def start(self):
        for run in (self._requests, self._events):
            threading.Thread(target=run, daemon=True).start()

    def _close(self):
        for end in (self.client, self.compositor):
            try:
                end.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass

    @staticmethod
    def _send(end, data, fds):
        sent = socket.send_fds(end, [data], fds) if fds else end.send(data)
        for fd in fds:
            os.close(fd)
        if sent < len(data):
            end.sendall(data[sent:])

    def _requests(self):
        """Client to compositor: passed on as it comes; the registries the
        client makes are noted."""
        pending = b""
        try:
            while True:
                data, fds, _flags, _address = socket.recv_fds(self.client, CHUNK, MAX_FDS)
                if not data:
                    break
                messages, pending = _messages(pending + data)
                with self.lock:
                    for target, opcode, body, _whole in messages:
                        if target == DISPLAY_ID and opcode == GET_REGISTRY:
                            self.registries.add(struct.unpack_from("=I", body)[0])
                        elif (target in self.registries and opcode == BIND
                              and _interface_of(body) == SCREEN_COPY):
                            self.copying = True
                    if self.shrink_copies and self.copying:
                        self.handed_over += [os.dup(fd) for fd in fds]
                self._send(self.compositor, data, fds)
        except OSError:
            pass
        self._close()

    def _events(self):
        """Compositor to client: whole messages, without the hidden globals;
        descriptors go with the first bytes passed on after them."""
        pending, fds = b"", []
        try:
            while True:
                data, more, _flags, _address = socket.recv_fds(self.compositor, CHUNK, MAX_FDS)
                if not data:
                    break
                fds += more
                messages, pending = _messages(pending + data)
                kept = []
                with self.lock:
                    for target, opcode, body, whole in messages:
                        if target == DISPLAY_ID and opcode == DELETE_ID:
                            self.registries.discard(struct.unpack_from("=I", body)[0])
                        elif (target in self.registries and opcode == GLOBAL
                              and _interface_of(body) in self.hidden):
                            continue
                        kept.append(whole)
                    self._shrink_handed_over()
                if kept:
                    self._send(self.client, b"".join(kept), fds)
                    fds = []
        except OSError:
            pass
        self._close()

    def _shrink_handed_over(self):
        """The compositor answers a copy only once it has copied, so these
        events come after the copy into the memory handed over before."""
        for fd in self.handed_over:
            try:
                os.ftruncate(fd, 0)
                print("shrunk", file=sys.stderr, flush=True)
            except OSError as error:
                print(f"shrink refused: {error.strerror}", file=sys.stderr, flush=True)
            os.close(fd)
        self.handed_over = []


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--shrink-copies", action="store_true")
    parser.add_argument("compositor")
    parser.add_argument("relay")
    parser.add_argument("hidden", nargs="*")
    arguments = parser.parse_args()
    listening = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    listening.bind(arguments.relay)
    listening.listen(16)
    print("ready", flush=True)
    while True:
        client, _address = listening.accept()
        compositor = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        compositor.connect(arguments.compositor)
        Connection(client, compositor, set(arguments.hidden), arguments.shrink_copies).start()


if __name__ == "__main__":
    main()
