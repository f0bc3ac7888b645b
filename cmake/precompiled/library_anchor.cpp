// Owns a precompiled header that library targets reuse; compiled as position-independent code
// like the libraries, since a precompiled header only serves code compiled the same way.
