#pragma once

// Misbehaviour on demand, in the engine that the tests build for themselves alone and that
// is never installed: a source whose first kilobyte holds a line "%QuillmoteProbe NAME"
// makes the engine do what NAME says once it is in its sandbox and has its settings, in
// place of its work.
//   crash     ends by SIGSEGV
//   hang      waits for ever, deaf to stops
//   allocate  allocates (and touches) memory without end
//   open      tries to open a file by its path
//   socket    tries to make a socket
//   exec      tries to run a program
// The last three fail with Failure Internal whose reason says what the system answered.

namespace quillmote::Compressor {

void probe(int source);

}  // namespace quillmote::Compressor
