// The host of the Node program (web/host_contract.md), put in front of the module's code by
// --pre-js: the standard streams are Node's descriptors 0 and 1, read and written whole with
// fs.readSync and fs.writeSync, so that the bytes are exactly the native tool's. Emscripten's own
// file system would take standard input for a terminal even when it is a pipe, and write its
// output a line at a time through console.log; tty.isatty says what is a terminal.
//
// At a terminal the tool stays in the terminal's own line mode (hasCursorControl is false): the
// terminal echoes and edits, the tool reads a line at a time, as the native tool does at a
// terminal it cannot draw on. So the host is never set raw, never asked for the width, and waits
// without a time limit, which the tool asks for only while it edits.
Module["tavrimelHost"] =
  Module["tavrimelHost"] ||
  (() => {
    const fs = require("fs");
    const tty = require("tty");

    // A descriptor that whoever shares it left non-blocking answers EAGAIN when it has nothing to
    // give or take: the host sleeps a moment, without spinning, and tries again.
    const sleeper = new Int32Array(new SharedArrayBuffer(4));
    const pause = () => Atomics.wait(sleeper, 0, 0, 5);
    const mustWait = (error) => error.code === "EAGAIN" || error.code === "EWOULDBLOCK";

    let ended = false; // once the input has ended, every later wait ends at once
    let keys = Buffer.alloc(0);

    const read = (maxBytes) => {
      if (keys.length < maxBytes) {
        keys = Buffer.allocUnsafe(maxBytes);
      }
      for (;;) {
        try {
          return fs.readSync(0, keys, 0, maxBytes, null);
        } catch (error) {
          if (mustWait(error)) {
            pause();
          } else if (error.code !== "EINTR") {
            return 0; // a closed descriptor, a directory, EIO: the end of the input
          }
        }
      }
    };

    return {
      isTerminal: (fd) => tty.isatty(fd),
      hasCursorControl: () => false,
      columns: () => 0,
      setRaw: () => {},
      waitForKeys(maxBytes) {
        const got = ended ? 0 : read(maxBytes);
        if (got === 0) {
          ended = true;
          return {event: "ended"};
        }
        return {event: "keys", bytes: keys.subarray(0, got)};
      },
      // Only a reader gone is reported: any other failure (a full disk) drops the rest of the
      // bytes and the dialogue goes on, as the native tool's failed write does. Node ignores
      // SIGPIPE, so a closed pipe is the error EPIPE.
      write(fd, bytes) {
        for (let done = 0; done < bytes.length; ) {
          try {
            done += fs.writeSync(fd, bytes, done, bytes.length - done);
          } catch (error) {
            if (error.code === "EPIPE") {
              return false;
            }
            if (mustWait(error)) {
              pause();
            } else if (error.code !== "EINTR") {
              return true;
            }
          }
        }
        return true;
      },
    };
  })();

// The Node program ends as the native one does, where Node would end otherwise.
(() => {
  const fs = require("fs");
  const tty = require("tty");

  // An abort (out of memory, console/out_of_memory.h) ends it by SIGABRT after the program's one
  // line, not by the RuntimeError that emscripten throws next, which Node would report with
  // the whole of this file's first line and status 7.
  if (!Module["onAbort"]) {
    Module["onAbort"] = () => process.kill(process.pid, "SIGABRT");
  }

  // At exit Node puts back the modes of each standard descriptor that was a terminal when it
  // started, and asserts that it could (signal 6): a terminal that has hung up refuses. It
  // leaves a closed descriptor alone, so those of a terminal gone are closed first, and the
  // program ends with the dialogue's status.
  const terminals = [0, 1, 2].filter((fd) => tty.isatty(fd));
  process.on("exit", () => {
    for (const fd of terminals) {
      if (!tty.isatty(fd)) {
        try {
          fs.closeSync(fd);
        } catch (error) {
          // closed already
        }
      }
    }
  });
})();
