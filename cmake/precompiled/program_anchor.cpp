// Owns a precompiled header that test programs reuse; a program itself, so that it is compiled
// as position-independent executable code like they are.
int main() { return 0; }
