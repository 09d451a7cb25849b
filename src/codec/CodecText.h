#pragma once
// The codec's own texts (Windows-1251).
namespace tarvimo::CodecText {
inline constexpr const char* NoEndLine = " No end line.";
}
