/* Known register contents across calls, loads and far frame reads; operators on
   values the compiler cannot see; branches on a returned constant, on a tested bit
   and on a char switch; union sizes; a definition inside a skipped #ifdef.
   Returns 0 when every check passes, else the number of the first that fails. */
#define HERE 1
#ifdef NOT_DEFINED_ANYWHERE
#ifdef HERE
#define R 1
#endif
#endif

char nine;
char *gp;
char gc;
char gone;
int gi;
union { int u_i; char u_c; } v;
int g;

char g9() { return nine; }
int f255() { return gi; }

/* k lies at 257,X: the frame address is built in D after x = 0 left A known */
far8(a, b, c, d, e, f, h, k) int a, b, c, d, e, f, h; char k;
{
  char pad[236];
  int x;

  x = 0;
  return k;
}

/* a call and a load through a pointer both change B */
again1()
{
  char c, d;

  c = 5;
  d = g9();
  c = 5;
  return c;
}

again2()
{
  char c, d;
  char *p;

  p = gp;
  c = 5;
  d = *p;
  c = 5;
  return c;
}

/* its return value follows a load that left A and B known */
five()
{
  int x;

  x = 261;
  return 5;
}

registers()
{
  if (far8(1, 2, 3, 4, 5, 6, 7, 200) != 200) return 1;
  if (again1() != 5) return 2;
  if (again2() != 5) return 3;
  if (five()) ; else return 4;
  if (five() != 5) return 5;
  return 0;
}

shr() { return -32768 >> 1; }
orhigh() { int x; x = 4660; return x | 0xFF00; }
charsum() { return gone + f255(); }
pick() { return 1 ? 5 : 7; }
rem1() { int x; x = 7; return x % 1; }

operators()
{
  if (shr() != -16384) return 11;
  if (orhigh() != -204) return 12;
  if (charsum() != 256) return 13;
  if (pick() != 5) return 14;
  if (rem1() != 0) return 15;
  return 0;
}

bit8()
{
  char c;
  int x;

  c = 4;
  x = 7;
  if ((c & 8) == 0) x = 0;
  return x;
}

bit8set()
{
  char c;
  int x;

  c = 12;
  x = 7;
  if ((c & 8) == 0) x = 0;
  return x;
}

notc()
{
  int x;

  x = 4660;
  gc = 0;
  if (!gc) x = gc;
  return x;
}

sw(c) char c;
{
  switch (c) {
  case 5:
    return 50;
  case 4:
    return 40;
  }
  return 0;
}

branches()
{
  if (bit8() != 0) return 21;
  if (bit8set() != 7) return 22;
  if (notc() != 0) return 23;
  if (sw(4) != 40) return 24;
  if (sw(5) != 50) return 25;
  return 0;
}

layout()
{
  v.u_i = 4660;
  g = 0;
  if (v.u_i != 4660) return 31;
#ifdef R
  return 32;
#endif
  return 0;
}

main()
{
  int r;

  nine = 9;
  gp = &nine;
  gone = 1;
  gi = 255;
  if ((r = registers()) != 0) return r;
  if ((r = operators()) != 0) return r;
  if ((r = branches()) != 0) return r;
  if ((r = layout()) != 0) return r;
  return 0;
}
