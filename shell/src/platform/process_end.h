#pragma once

namespace tolvarin {

// The process's last step: ends it with an exit code, or by a signal as the system takes it by default (so
// that whoever started the program learns of it as ever), without a core dump for the signals that would
// write one. Tears nothing down.
//
// When a process ends, the files it has open are closed, and closing a file on a FUSE file system or a
// network share whose other end stands still waits until that end answers, however the process was asked to
// end: the process would hang on in the kernel, unended. With `disk_may_stand_still`, the process first hands
// its table of open files to a small process of its own, which lets go of the table only once this one has
// ended; any closing then waits there, and this process ends at once.

struct ProcessEnding {
    int signal = 0; // none: end with `code`
    int code = 0;
    bool disk_may_stand_still = false;
};

[[noreturn]] void end_process(const ProcessEnding& ending);

} // namespace tolvarin
