// The libraries' check of the language standard, included first by both chief
// headers: they are written in C++20 (concepts and requires-clauses), so a
// compiler set to an older standard stops at once, with the reason, rather
// than at the first of them.
#pragma once

#if (defined(_MSVC_LANG) ? _MSVC_LANG : __cplusplus) < 202002L
#error "The F distribution library needs C++20: compile with -std=c++20 (or /std:c++20)."
#endif
