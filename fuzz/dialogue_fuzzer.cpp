// Any bytes as the piped input of a whole dialogue, run in this process on two memory files. The
// transcript must have the tool's shape: the banner first; for every typed line the prompt, its
// echo and CR LF; for every non-empty entry exactly one rejection line or exactly two result lines,
// E96 first, "(" as their 28th character and no deviation text starting with "-"; nothing after the
// entry that ends the dialogue; CR LF as the only line end; exit status 0. Typed lines and outcomes
// are predicted independently.
#include <sys/mman.h>
#include <unistd.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "dialogue/dialogue.h"
#include "dialogue/result_line_rules.h"
#include "dialogue/texts.h"
#include "fuzz/reference_entry.h"

namespace {

namespace line_rules = dialogue::line_rules;
using dialogue::ParseKind;

// The texts are the tool's own (dialogue/texts.h, dialogue/result_line_rules.h); the shape around
// them is what is checked here.
constexpr std::string_view prompt = dialogue::texts::prompt;
constexpr std::string_view line_end = "\r\n";

// Whether the transcript holds text and CR LF at; if so, at moves past them.
bool take_line(std::string_view transcript, std::size_t& at, std::string_view text) {
  const std::string_view rest = transcript.substr(at);
  if (rest.size() < text.size() + line_end.size() || rest.substr(0, text.size()) != text ||
      rest.substr(text.size(), line_end.size()) != line_end) {
    return false;
  }
  at += text.size() + line_end.size();
  return true;
}

// "(" is the 28th character of a result line.
constexpr std::size_t parenthesis_index = line_rules::e96_label.size() + line_rules::closest_width;

[[noreturn]] void report(const char* what, std::size_t at) {
  static_cast<void>(
      std::fprintf(stderr, "dialogue fuzzer: %s (transcript offset %zu)\n", what, at));
  std::abort();
}

// Lines as a reader of the raw bytes sees them: CR, LF or CR LF end a line, a Tab pads with
// blanks to the next multiple of 8, other bytes below 32 and DEL are dropped.
std::vector<std::string> typed_lines(std::string_view input) {
  std::vector<std::string> lines;
  std::string line;
  bool after_cr = false;
  for (const char c : input) {
    const bool skipped = after_cr && c == '\n';
    after_cr = false;
    if (skipped) {
      continue;
    }
    const auto code = static_cast<unsigned char>(c);
    if (c == '\r' || c == '\n') {
      lines.push_back(line);
      line.clear();
      after_cr = c == '\r';
    } else if (c == '\t') {
      line.append(8 - line.size() % 8, ' ');
    } else if (code >= 32 && code != 127) {
      line += c;
    }
  }
  lines.push_back(line);  // a last line without its end still counts
  lines.emplace_back();   // the end of the input acts as an empty entry
  return lines;
}

// A deviation text: 1 to deviation_width characters of digits and at most a point, starting with
// a digit.
bool is_deviation_text(std::string_view text) {
  return !text.empty() && text.size() <= line_rules::deviation_width && text.front() >= '0' &&
         text.front() <= '9' && text.find_first_not_of("0123456789.") == std::string_view::npos;
}

// "D%=N": a deviation text and a notation.
bool is_neighbour_text(std::string_view text) {
  const std::size_t equals = text.find(line_rules::deviation_end);
  return equals != std::string_view::npos && is_deviation_text(text.substr(0, equals)) &&
         text.size() > equals + line_rules::deviation_end.size();
}

// "(exact match)" or "(-D%=N,+D%=N)".
bool is_bracket_text(std::string_view text) {
  if (text.empty() || text.front() != line_rules::opening) {
    return false;
  }
  text.remove_prefix(1);
  if (text == line_rules::exact_match) {
    return true;
  }
  const std::size_t between = text.find(line_rules::between);
  if (text.empty() || text.front() != line_rules::below_sign ||
      text.back() != line_rules::closing || between == std::string_view::npos) {
    return false;
  }
  const std::size_t above = between + line_rules::between.size();
  return is_neighbour_text(text.substr(1, between - 1)) &&
         is_neighbour_text(text.substr(above, text.size() - above - 1));
}

void check_result_line(std::string_view transcript, std::size_t& at, std::string_view label) {
  const std::size_t end = transcript.find("\r\n", at);
  if (end == std::string_view::npos) {
    report("result line without CR LF", at);
  }
  const std::string_view line = transcript.substr(at, end - at);
  if (line.substr(0, label.size()) != label) {
    report("result line without its label", at);
  }
  if (line.size() <= parenthesis_index || line[parenthesis_index] != '(') {
    report("\"(\" is not the 28th character of a result line", at);
  }
  if (!is_bracket_text(line.substr(parenthesis_index))) {
    report("result line out of shape, or a deviation text starting with -", at);
  }
  at = end + 2;
}

// The offset of the first CR without its LF, or LF without its CR; npos when there is none.
std::size_t first_bare_line_end(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool bare_cr = text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n');
    const bool bare_lf = text[i] == '\n' && (i == 0 || text[i - 1] != '\r');
    if (bare_cr || bare_lf) {
      return i;
    }
  }
  return std::string_view::npos;
}

void check_transcript(std::string_view input, std::string_view transcript) {
  if (const std::size_t bare = first_bare_line_end(transcript); bare != std::string_view::npos) {
    report("a line end other than CR LF", bare);
  }
  std::size_t at = 0;
  for (const std::string_view banner_line : dialogue::texts::banner) {
    if (!take_line(transcript, at, banner_line)) {
      report("banner missing", at);
    }
  }
  for (const std::string& line : typed_lines(input)) {
    const std::string echo = std::string(prompt) + line + "\r\n";
    if (transcript.substr(at, echo.size()) != echo) {
      report("prompt and echo differ from the typed line", at);
    }
    at += echo.size();
    const std::string entry = fuzz::reference_normalise(line);
    if (entry.empty()) {
      if (at != transcript.size()) {
        report("output after the entry that ends the dialogue", at);
      }
      return;
    }
    switch (fuzz::reference_parse(entry).kind) {
      case ParseKind::not_understood:
        if (!take_line(transcript, at, dialogue::texts::not_understood)) {
          report("missing rejection of a malformed entry", at);
        }
        break;
      case ParseKind::out_of_range:
        if (!take_line(transcript, at, dialogue::texts::out_of_range.view())) {
          report("missing rejection of a value out of range", at);
        }
        break;
      case ParseKind::accepted:
        check_result_line(transcript, at, line_rules::e96_label);
        check_result_line(transcript, at, line_rules::e24_label);
        break;
    }
  }
  report("the dialogue went on past the end of its input", at);
}

// A file with no name: in memory where the system has memfd_create (Linux, FreeBSD 13), else
// made and unlinked at once in the temporary directory. Whether it has is tried by linking
// (fuzz/CMakeLists.txt): emscripten declares memfd_create but does not define it.
int nameless_file(const char* name) {
#if TAVRIMEL_HAVE_MEMFD_CREATE
  return ::memfd_create(name, MFD_CLOEXEC);
#else
  std::string path = std::string("/tmp/") + name + "-XXXXXX";
  const int fd = ::mkstemp(path.data());
  if (fd >= 0) {
    ::unlink(path.c_str());
  }
  return fd;
#endif
}

// A file for the input and one for the output, reused from one input to the next.
struct MemoryFiles {
  int input = nameless_file("tavrimel-input");
  int output = nameless_file("tavrimel-output");
};

void write_file(int fd, const std::uint8_t* data, std::size_t size) {
  if (::ftruncate(fd, 0) != 0 || ::lseek(fd, 0, SEEK_SET) != 0) {
    report("cannot reset a memory file", 0);
  }
  while (size != 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written <= 0) {
      report("cannot fill the input file", 0);
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  ::lseek(fd, 0, SEEK_SET);
}

std::string read_file(int fd) {
  std::string text;
  std::array<char, 1 << 16> buffer{};
  ::lseek(fd, 0, SEEK_SET);
  for (;;) {
    const ssize_t got = ::read(fd, buffer.data(), buffer.size());
    if (got <= 0) {
      return text;
    }
    text.append(buffer.data(), static_cast<std::size_t>(got));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const MemoryFiles streams;
  if (streams.input < 0 || streams.output < 0) {
    report("cannot make the memory files", 0);
  }
  write_file(streams.input, data, size);
  write_file(streams.output, data, 0);
  const int status = dialogue::run_dialogue({streams.input, streams.output});
  if (status != 0) {
    report("exit status other than 0", 0);
  }
  const std::string input =
      size == 0 ? std::string() : std::string(reinterpret_cast<const char*>(data), size);
  check_transcript(input, read_file(streams.output));
  return 0;
}
