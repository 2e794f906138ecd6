// Why an archive job failed, as far as the engine lets the job tell. The jobs report it in the
// failing archive's outcome; the application words each cause in one place. A failure
// the job cannot explain is Unknown.
#pragma once

enum class KFailureCause {
    Unknown,
    WrongPassword,
    DamagedData,
    NoSpace,
    NoPermission,
    MissingFile,
    // Symbolic links that lead back to themselves.
    LinkLoop,
    UnsupportedMethod,
    // Encrypted data that no decoder of this build can decrypt (RAR: libarchive decrypts none).
    UnsupportedEncryption,
    Cancelled,
};
