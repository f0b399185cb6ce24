/* recurse: a recursion without end; tovsim stops it when the stack reaches the data segment */
int depth;
int down(n) int n; { depth = n; return down(n + 1) + 1; }
main() { return down(0); }
