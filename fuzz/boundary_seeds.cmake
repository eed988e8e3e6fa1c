# Dialogue seeds around the console's 64 KiB reads of piped input, made at build time rather than
# kept in the tree (each is 64 to 160 KiB of mostly blanks): lines across the first and second
# read boundaries, line ends just before and just after them, and CR LF split across them.
# libFuzzer would take hours to grow a short seed that far.
#   cmake -DSEED_DIR=<directory> -P boundary_seeds.cmake
if(NOT SEED_DIR)
  message(FATAL_ERROR "boundary_seeds.cmake: SEED_DIR names the directory for the seeds")
endif()
set(read_size 65536)
file(MAKE_DIRECTORY ${SEED_DIR})

# text followed by blanks, length bytes in all.
function(padded text length out)
  string(LENGTH "${text}" used)
  math(EXPR blanks "${length} - ${used}")
  string(REPEAT " " ${blanks} padding)
  set(${out} "${text}${padding}" PARENT_SCOPE)
endfunction()

math(EXPR before_read "${read_size} - 1")  # 65535 bytes, then a line end as the read's last

# A value whose digits cross 65536: leading zeros up to 65534.
math(EXPR zeros "${read_size} - 2")
string(REPEAT "0" ${zeros} leading)
file(WRITE ${SEED_DIR}/line_across_64k "${leading}4.7k\n1.5M\n")

# Blanks up to a value that crosses 131072.
math(EXPR blanks "2 * ${read_size} - 2")
string(REPEAT " " ${blanks} wide)
file(WRITE ${SEED_DIR}/line_across_128k "${wide}22k          \n47\n")

# LF at 65535 and 131071, the last byte of each read.
padded("4.7k" ${before_read} first)
padded("0.1" ${before_read} second)
file(WRITE ${SEED_DIR}/line_ends_at_64k_and_128k "${first}\n${second}\n100M\n")

# LF at 65536 and 131072, the first byte of the next read.
padded("4.7k" ${read_size} first)
padded("abc" ${before_read} second)
file(WRITE ${SEED_DIR}/line_ends_past_64k_and_128k "${first}\n${second}\n4.7k\n")

# CR at 65535 and LF at 65536; CR at 131071 and LF at 131072.
math(EXPR second_size "${read_size} - 2")
padded("1k" ${before_read} first)
padded("0.05" ${second_size} second)
file(WRITE ${SEED_DIR}/crlf_split_at_64k_and_128k "${first}\r\n${second}\r\n4.7k\r\n")

# Short lines of every line end and a Tab, 18 bytes a round: the boundaries fall inside lines.
string(REPEAT "4.7k\n220\r\nabc\r\t1M\n" 8000 rounds)
file(WRITE ${SEED_DIR}/short_lines_across_64k_and_128k "${rounds}")
