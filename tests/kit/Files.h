#pragma once
// Files by their Windows-1251 names on every host (UTF-8 on POSIX, UTF-16 on Windows), through
// the standard library rather than the program's own file layer, which the tests check.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace tarvimo::kit {

// The program's 1251 name for a filesystem path, and back.
[[nodiscard]] std::string Name1251(const std::filesystem::path& p);
[[nodiscard]] std::filesystem::path PathOf1251(const std::string& name);

// Creates or replaces the file.
void WriteFile(const std::string& name, const std::string& bytes);
// The file's bytes; nullopt when it cannot be opened.
[[nodiscard]] std::optional<std::string> ReadFile(const std::string& name);
// A file, a directory or anything else, dangling links included.
[[nodiscard]] bool Exists(const std::string& name);

// `count` bytes of a fixed pseudo-random sequence.
[[nodiscard]] std::string Bytes(std::size_t count, unsigned seed = 1);
// A Windows-1251 text from a UTF-8 source literal.
[[nodiscard]] std::string Cp(const char* utf8);

} // namespace tarvimo::kit
