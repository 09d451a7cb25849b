#pragma once
// The errors the program raises. Every message is a Windows-1251 byte string, ready to be
// shown in an error box or written to stderr after conversion.
#include <stdexcept>
#include <string>

namespace tarvimo {

class Exception : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A file stream that could not be opened for reading: "Cannot open file %s".
class EFOpenError : public Exception {
public:
    using Exception::Exception;
};

// A file stream that could not be created: "Cannot create file %s".
class EFCreateError : public Exception {
public:
    using Exception::Exception;
};

// A read, write, seek or text-file operation that failed; the message names the cause
// ("Disk full", "File access denied", "I/O error %d").
class EInOutError : public Exception {
public:
    using Exception::Exception;
};

// A settings write that failed: "Unable to write to %s".
class EIniFileError : public Exception {
public:
    using Exception::Exception;
};

} // namespace tarvimo
