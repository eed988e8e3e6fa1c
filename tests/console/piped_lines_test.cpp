// The console's piped reading end to end on files: every line echoed after its prompt and ended
// by CR LF, and returned, exactly as the assembler reads the input, whether the console takes a
// line in place from its input buffer or assembles it; lines cut by the 64 KiB reads, lines at
// the very end of the buffer, lines longer than a read, and output past the output buffer.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "support/assembled_lines.h"

namespace console {
namespace {

constexpr std::string_view prompt = "P: ";
constexpr std::size_t chunk = std::size_t{1} << 16;  // the console's read

// A file holding bytes, its offset at the start; closed with the object.
class File {
 public:
  explicit File(std::string_view bytes) : file_(std::tmpfile()) {
    if (file_ == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size() ||
        std::fflush(file_) != 0 || ::lseek(fd(), 0, SEEK_SET) != 0) {
      ADD_FAILURE() << "cannot make the file";
    }
  }
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  ~File() {
    if (file_ != nullptr) {
      static_cast<void>(std::fclose(file_));
    }
  }
  [[nodiscard]] int fd() const { return file_ == nullptr ? -1 : ::fileno(file_); }
  [[nodiscard]] std::string contents() const {
    std::string bytes;
    if (::lseek(fd(), 0, SEEK_SET) != 0) {
      ADD_FAILURE() << "cannot rewind the file";
      return bytes;
    }
    char buffer[4096];
    for (ssize_t got = 0; (got = ::read(fd(), buffer, sizeof buffer)) > 0;) {
      bytes.append(buffer, static_cast<std::size_t>(got));
    }
    return bytes;
  }

 private:
  std::FILE* file_;
};

// Reads every line of input through the console; checks each returned line and the whole
// transcript against the reference lines.
void expect_read_as_reference(const std::string& input, const std::string& what) {
  // The lines of input by the assembler alone, the last one (perhaps empty) included.
  const std::vector<std::string> lines = support::texts_of(support::assembled_lines(input, {}));
  const File in(input);
  const File out("");
  open_console({in.fd(), out.fd()});
  std::string expected;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::span<char> line = read_line(prompt);
    ASSERT_EQ(std::string_view(line.data(), line.size()), lines[i]) << what << ", line " << i;
    expected.append(prompt).append(lines[i]).append("\r\n");
  }
  close_console();
  EXPECT_EQ(out.contents(), expected) << what;
}

TEST(PipedLines, ShortLinesAtEveryOffsetOfTheReadsEnd) {
  for (const std::string_view line : {"4.7k\n", "4.7k\r\n", "\n", "12345678901234567\r"}) {
    for (std::size_t shift = 0; shift < 40; ++shift) {
      // Lines of ten bytes, one shorter one, then the line ending shift bytes before the end of
      // the first read; then a few more lines.
      const std::size_t target = chunk - shift - line.size();
      std::string input;
      while (input.size() + 10 <= target) {
        input += "123456789\n";
      }
      input += std::string(target - input.size(), 'x');
      if (!input.empty()) {
        input.back() = '\n';
      }
      input += line;
      input += "\n2.2M\r\nabc\tdef\n\x01z\n1k";
      expect_read_as_reference(input, "shift " + std::to_string(shift));
    }
  }
}

TEST(PipedLines, GeneratedLinesAcrossManyReads) {
  // NOLINTNEXTLINE(cert-msc32-c,cert-msc51-cpp): a fixed seed gives the same input every run
  std::mt19937 random(20261222);
  const std::vector<std::string> pieces = {
      "4.7k", "  100M ", "0.1",  "\t", "\x01", "\x7f", "\x80\xff", "1234567890123456789",
      "\r",   "\n",      "\r\n", "\n", "\n",   "\n",   "9.1\n",    std::string(100, '5')};
  std::string input;
  while (input.size() < 5 * chunk) {
    input += pieces[random() % pieces.size()];
    if (random() % 3000 == 0) {
      input += std::string(chunk + random() % 1000, '7');  // longer than a read
    }
  }
  expect_read_as_reference(input, "generated");
}

}  // namespace
}  // namespace console
