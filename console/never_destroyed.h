// Storage for one object that is made at run time and never destroyed, for a static object that
// owns memory: the process gives that memory back at exit anyway, and a destructor would have to
// be registered before main (with the runtime's exit machinery) only to run for nothing.
#pragma once

#include <array>
#include <cstddef>
#include <new>

namespace console {

// For static storage only, and constant-initialised (constinit): nothing of it runs before main,
// and its bytes lie zeroed with the program's other zeroed data until the first make(). get()
// is valid only after make(). Destroying the holder never destroys the object.
template <typename T>
class NeverDestroyed {
 public:
  constexpr NeverDestroyed() = default;
  NeverDestroyed(const NeverDestroyed&) = delete;
  NeverDestroyed& operator=(const NeverDestroyed&) = delete;
  ~NeverDestroyed() = default;  // trivial, so that no destructor is registered at exit

  // A fresh object: the first call constructs it, each later one assigns it a new T{}.
  T& make() {
    if (made_) {
      get() = T{};
    } else {
      ::new (static_cast<void*>(storage_.data())) T{};
      made_ = true;
    }
    return get();
  }

  [[nodiscard]] T& get() {
    return *std::launder(static_cast<T*>(static_cast<void*>(storage_.data())));
  }

 private:
  alignas(T) std::array<std::byte, sizeof(T)> storage_{};
  bool made_ = false;
};

}  // namespace console
