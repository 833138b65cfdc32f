#pragma once
// Writing a file so that a reader only ever sees the old bytes or the new
// ones: the new bytes go to a temporary file in the same folder, which is
// flushed and then renamed over the old one. The previous version is kept
// as a backup beside it. A symbolic link is written through: its target gets
// the new bytes, the link stays a link, and the backups, beside the target,
// are plain files of the target's old content. No GL.
#include <cstddef>
#include <span>
#include <string>

// How the version being replaced is kept.
enum class TBackupKind {
    // As PATH.bak, over the previous backup: a version the caller read or
    // wrote itself, so the one before it is the caller's too.
    Replace,
    // As the first free PATH.bak1, PATH.bak2, ...: a version that came from
    // elsewhere, which no later save may write over.
    Numbered,
};

// Throws EQuorvaneError ("Cannot save PATH: reason") when any step fails;
// the file at PATH is then as it was, and no temporary file is left. Returns
// where the previous version was kept, empty when there was none.
std::string WriteFileAtomically(const std::string& path, std::span<const std::byte> bytes,
                                TBackupKind backup = TBackupKind::Replace);

// PATH.bak, where WriteFileAtomically keeps the previous version.
[[nodiscard]] std::string BackupPathOf(const std::string& path);
