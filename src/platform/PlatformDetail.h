#pragma once
// What the file services share with the other parts of this layer that speak to the system
// directly (SafeOutput_*.cpp): the system's spelling of our paths, the failure texts, and the
// buffered stream over an open file. Not for use above the platform layer.
#include <memory>
#include <optional>
#include <string>

#include "../support/Stream.h"

namespace tarvimo::platform::detail {

#ifdef _WIN32
[[nodiscard]] std::wstring SystemPath(const std::string& path);
[[nodiscard]] std::string OurPath(const std::wstring& systemPath);
[[nodiscard]] std::string CauseOf(unsigned long err);
// Takes the handle of an open file; the stream closes it.
[[nodiscard]] std::unique_ptr<TStream> StreamOverHandle(void* handle);
#else
// nullopt for an empty path and for a text no POSIX name stands for: it names no file.
[[nodiscard]] std::optional<std::string> SystemPath(const std::string& path);
[[nodiscard]] std::string OurPath(const std::string& systemPath);
[[nodiscard]] std::string CauseOf(int err);
// Takes an open descriptor of a regular file; the stream closes it.
[[nodiscard]] std::unique_ptr<TStream> StreamOverDescriptor(int fd);
#endif

} // namespace tarvimo::platform::detail
