// How the Node program ends where Node would end it otherwise: out of memory, with the native
// program's one line and SIGABRT (on a program linked with little memory, so that a line of a
// few megabytes reaches that end); at a terminal that hangs up, with the dialogue's status, as
// the native program (when it is built) ends at the same terminal.
//
//   node tests/wasm/node_program_test.mjs SMALL_MEMORY_PROGRAM PROGRAM [NATIVE_PROGRAM]
import assert from "node:assert/strict";
import {spawnSync} from "node:child_process";
import {existsSync} from "node:fs";
import {test} from "node:test";

const [smallMemoryProgram, program, nativeProgram] = process.argv.slice(2);
if (!smallMemoryProgram || !program) {
  console.error("usage: node node_program_test.mjs SMALL_MEMORY_PROGRAM PROGRAM [NATIVE_PROGRAM]");
  process.exit(2);
}

test("a line longer than memory ends the program with one line and SIGABRT", () => {
  // Longer than the small program's whole memory (tests/CMakeLists.txt).
  const line = Buffer.alloc(64 * 1024 * 1024, "1");
  const run = spawnSync(process.execPath, [smallMemoryProgram], {
    input: Buffer.concat([line, Buffer.from("\n")]),
    maxBuffer: 256 * 1024 * 1024,
  });
  // The program ends before it has read the whole line.
  assert.ok(run.error === undefined || run.error.code === "EPIPE", String(run.error));
  assert.equal(run.stderr.toString(), "tavrimel: out of memory\n");
  assert.equal(run.signal, "SIGABRT");
  assert.equal(run.status, null);
});

test("a line within memory is answered by the same program", () => {
  const run = spawnSync(process.execPath, [smallMemoryProgram], {input: "4.7k\n\n"});
  assert.equal(run.stderr.toString(), "");
  assert.match(run.stdout.toString(), /Closest E24 value = 4\.7K {3}\(exact match\)/);
  assert.equal(run.status, 0);
});

// The program on a pseudo-terminal that is not its controlling one (so no SIGHUP comes), in a
// session of its own: an entry answered, then the terminal's other side closed. Python's pty
// module owns the terminal; the result is the program's exit status or the signal that ended it.
const hangUp = String.raw`
import json, os, pty, select, sys, time
master, slave = pty.openpty()
pid = os.fork()
if pid == 0:
    os.setsid()
    for fd in (0, 1, 2):
        os.dup2(slave, fd)
    os.close(master)
    os.close(slave)
    os.execvp(sys.argv[1], sys.argv[1:])
os.close(slave)
seen = b""
def read_until(text):
    global seen
    deadline = time.monotonic() + 20
    while text not in seen and time.monotonic() < deadline:
        ready, _, _ = select.select([master], [], [], 0.1)
        if ready:
            seen += os.read(master, 65536)
    return text in seen
prompted = read_until(b"Desired value: ")
os.write(master, b"4.7k\n")
answered = read_until(b"exact match")
os.close(master)
_, status = os.waitpid(pid, 0)
print(json.dumps({"answered": prompted and answered,
                  "status": os.WEXITSTATUS(status) if os.WIFEXITED(status) else None,
                  "signal": os.WTERMSIG(status) if os.WIFSIGNALED(status) else None}))
`;

const endAtHangUp = (...command) => {
  const run = spawnSync("python3", ["-c", hangUp, ...command], {timeout: 60000});
  assert.equal(run.error, undefined, "python3 runs the terminal");
  assert.equal(run.stderr.toString(), "");
  return JSON.parse(run.stdout.toString());
};

test("a terminal that hangs up ends the program as it ends the native one", (t) => {
  const ended = endAtHangUp(process.execPath, program);
  assert.deepEqual(ended, {answered: true, status: 0, signal: null});
  if (!nativeProgram || !existsSync(nativeProgram)) {
    t.diagnostic(`no native program at ${nativeProgram} to compare with`);
    return;
  }
  assert.deepEqual(endAtHangUp(nativeProgram), ended);
});
