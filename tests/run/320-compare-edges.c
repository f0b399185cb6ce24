/* Every comparison form, on the edge values of int and unsigned, in both operand
   orders: two frame slots, a global and a frame slot, an array element pushed as the
   right operand (or taken as the left), a 0 on the left, and comparisons as values;
   then sums and bit operations with a pushed operand. The tables give, for each pair
   (a, b) of values, the bits of a < b, a <= b, a > b, a >= b, a == b, a != b
   (1, 2, 4, 8, 16, 32) and a mix of the pair's sum, AND, OR and XOR. Returns 0 when
   every check passes, else the number of the first that fails. */
/* -32768 -1 0 1 32767 -2 2, written without a minus */
int sv[7] = {
  32768, 65535, 0, 1, 32767, 65534, 2};
unsigned uv[7] = {
  0, 1, 32767, 32768, 65535, 65534, 2};
char es[49] = {
  26, 35, 35, 35, 35, 35, 35, 44,
  26, 35, 35, 35, 44, 35, 44, 44,
  26, 35, 35, 44, 35, 44, 44, 44,
  26, 35, 44, 35, 44, 44, 44, 44,
  26, 44, 44, 44, 35, 35, 35, 35,
  26, 35, 44, 44, 44, 44, 35, 44,
  26};
char eu[49] = {
  26, 35, 35, 35, 35, 35, 35, 44,
  26, 35, 35, 35, 35, 35, 44, 44,
  26, 35, 35, 35, 44, 44, 44, 44,
  26, 35, 35, 44, 44, 44, 44, 44,
  26, 44, 44, 44, 44, 44, 44, 35,
  26, 44, 44, 44, 35, 35, 35, 35,
  26};
unsigned ws[49] = {
  0, 32765, 32768, 32771, 65533, 32762, 32774, 32765,
  65528, 65533, 10, 32760, 65531, 23, 32768, 65533,
  0, 3, 32765, 65530, 6, 32771, 10, 3,
  4, 32778, 65533, 25, 65533, 32760, 32765, 32778,
  65528, 32763, 32791, 32762, 65531, 65530, 65533, 32763,
  65520, 20, 32774, 23, 6, 25, 32791, 20,
  8};
unsigned wu[49] = {
  0, 3, 32765, 32768, 65533, 65530, 6, 3,
  4, 32778, 32771, 10, 65533, 25, 32765, 32778,
  65528, 65533, 32760, 32763, 32791, 32768, 32771, 65533,
  0, 32765, 32762, 32774, 65533, 10, 32760, 32765,
  65528, 65531, 23, 65530, 65533, 32763, 32762, 65531,
  65520, 20, 6, 25, 32791, 32774, 23, 20,
  8};
int gs;
unsigned gu;

int smask(a, b) int a, b;
{
  int m;
  m = 0;
  if (a < b) m += 1;
  if (a <= b) m += 2;
  if (a > b) m += 4;
  if (a >= b) m += 8;
  if (a == b) m += 16;
  if (a != b) m += 32;
  return m;
}

int umask(a, b) unsigned a, b;
{
  int m;
  m = 0;
  if (a < b) m += 1;
  if (a <= b) m += 2;
  if (a > b) m += 4;
  if (a >= b) m += 8;
  if (a == b) m += 16;
  if (a != b) m += 32;
  return m;
}

/* the global on the left */
int sglobal(b) int b;
{
  int m;
  m = 0;
  if (gs < b) m += 1;
  if (gs <= b) m += 2;
  if (gs > b) m += 4;
  if (gs >= b) m += 8;
  if (gs == b) m += 16;
  if (gs != b) m += 32;
  return m;
}

int uglobal(b) unsigned b;
{
  int m;
  m = 0;
  if (gu < b) m += 1;
  if (gu <= b) m += 2;
  if (gu > b) m += 4;
  if (gu >= b) m += 8;
  if (gu == b) m += 16;
  if (gu != b) m += 32;
  return m;
}

/* the array element pushed on the right */
int spushed(a, j) int a, j;
{
  int m;
  m = 0;
  if (a < sv[j]) m += 1;
  if (a <= sv[j]) m += 2;
  if (a > sv[j]) m += 4;
  if (a >= sv[j]) m += 8;
  if (a == sv[j]) m += 16;
  if (a != sv[j]) m += 32;
  return m;
}

int upushed(a, j) unsigned a; int j;
{
  int m;
  m = 0;
  if (a < uv[j]) m += 1;
  if (a <= uv[j]) m += 2;
  if (a > uv[j]) m += 4;
  if (a >= uv[j]) m += 8;
  if (a == uv[j]) m += 16;
  if (a != uv[j]) m += 32;
  return m;
}

/* the array element on the left */
int sleft(i, b) int i, b;
{
  int m;
  m = 0;
  if (sv[i] < b) m += 1;
  if (sv[i] <= b) m += 2;
  if (sv[i] > b) m += 4;
  if (sv[i] >= b) m += 8;
  if (sv[i] == b) m += 16;
  if (sv[i] != b) m += 32;
  return m;
}

int uleft(i, b) int i; unsigned b;
{
  int m;
  m = 0;
  if (uv[i] < b) m += 1;
  if (uv[i] <= b) m += 2;
  if (uv[i] > b) m += 4;
  if (uv[i] >= b) m += 8;
  if (uv[i] == b) m += 16;
  if (uv[i] != b) m += 32;
  return m;
}

/* 0 on the left, against a frame slot and an element */
int szero(b, j) int b, j;
{
  int m;
  m = 0;
  if (0 < b) m += 1;
  if (0 <= b) m += 2;
  if (0 > b) m += 4;
  if (0 >= b) m += 8;
  if (0 == b) m += 16;
  if (0 != b) m += 32;
  if (0 < sv[j]) m += 64;
  if (0 <= sv[j]) m += 128;
  if (0 > sv[j]) m += 256;
  if (0 >= sv[j]) m += 512;
  if (0 == sv[j]) m += 1024;
  if (0 != sv[j]) m += 2048;
  return m;
}

int uzero(b, j) unsigned b; int j;
{
  int m;
  m = 0;
  if (0 < b) m += 1;
  if (0 <= b) m += 2;
  if (0 > b) m += 4;
  if (0 >= b) m += 8;
  if (0 == b) m += 16;
  if (0 != b) m += 32;
  if (0 < uv[j]) m += 64;
  if (0 <= uv[j]) m += 128;
  if (0 > uv[j]) m += 256;
  if (0 >= uv[j]) m += 512;
  if (0 == uv[j]) m += 1024;
  if (0 != uv[j]) m += 2048;
  return m;
}

/* comparisons as values */
int svalue(a, j) int a, j;
{
  return (a < sv[j]) + (a <= sv[j]) * 2 + (a > sv[j]) * 4 + (a >= sv[j]) * 8 +
         (a == sv[j]) * 16 + (a != sv[j]) * 32;
}

int uvalue(a, j) unsigned a; int j;
{
  return (a < uv[j]) + (a <= uv[j]) * 2 + (a > uv[j]) * 4 + (a >= uv[j]) * 8 +
         (a == uv[j]) * 16 + (a != uv[j]) * 32;
}

/* sums and bit operations with the element pushed */
unsigned sword(a, j) int a, j;
{
  return (a + sv[j]) ^ (a & sv[j]) * 3 ^ (a | sv[j]) * 5 ^ (a ^ sv[j]) * 7;
}

unsigned uword(a, j) unsigned a; int j;
{
  return (a + uv[j]) ^ (a & uv[j]) * 3 ^ (a | uv[j]) * 5 ^ (a ^ uv[j]) * 7;
}

int main()
{
  int i, j, k, z;
  for (i = 0; i < 7; i++) {
    for (j = 0; j < 7; j++) {
      k = i * 7 + j;
      if (smask(sv[i], sv[j]) != es[k]) return 1;
      if (umask(uv[i], uv[j]) != eu[k]) return 2;
      gs = sv[i];
      gu = uv[i];
      if (sglobal(sv[j]) != es[k]) return 3;
      if (uglobal(uv[j]) != eu[k]) return 4;
      if (spushed(sv[i], j) != es[k]) return 5;
      if (upushed(uv[i], j) != eu[k]) return 6;
      if (sleft(i, sv[j]) != es[k]) return 7;
      if (uleft(i, uv[j]) != eu[k]) return 8;
      if (svalue(sv[i], j) != es[k]) return 9;
      if (uvalue(uv[i], j) != eu[k]) return 10;
      if (sword(sv[i], j) != ws[k]) return 11;
      if (uword(uv[i], j) != wu[k]) return 12;
    }
    /* 0 against each value: the row of 0 (the third of sv, the first of uv) */
    z = es[2 * 7 + i];
    if (szero(sv[i], i) != z + z * 64) return 13;
    z = eu[i];
    if (uzero(uv[i], i) != z + z * 64) return 14;
  }
  return 0;
}
