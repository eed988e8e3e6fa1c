#include "dialogue/dialogue.h"

// Arguments are ignored: the tool has no options.
int main() {
  return dialogue::run_dialogue();
}
