#pragma once
// Texts shared by both programs and both file formats.
namespace korva {

// First item of a hand-off file and the whole of a return file.
inline constexpr const char* kHandOffMagic = "Quillmark Systems VKT TEMPFILE";
// Bytes 1 to 30 of record 1 of a cross-reference file.
inline constexpr const char* kXrefHeaderText = "Quillmark Systems VKT Utility ";

}  // namespace korva
