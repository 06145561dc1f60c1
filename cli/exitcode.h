// The tool's exit codes, and which one a controller library result means.
#ifndef EXITCODE_H
#define EXITCODE_H

namespace exitcode {

enum Code {
    Done = 0,
    Refused = 1, // the controller refused or could not be reached; a dry run that did not end
    Usage = 2,   // wrong usage: an unknown command or option, a missing or malformed argument
    File = 3,    // a file could not be read or written, or does not hold what it should
};

// What a failed library call means for the exit code: the address the
// operator typed is wrong usage, a local file the library cannot read is a
// file error, everything else was refused or not reached.
Code ofLibraryResult(int result);

} // namespace exitcode

#endif
