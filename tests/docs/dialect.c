/* The rules of docs/dialect.md that a program can see, checked on the simulator:
   returns 0 when all hold, else the number of the first that does not. */
char c;
int i, r;
unsigned u;
int t[3][4];
char cs[10];
int is[10];
struct a { int x; char y; } sa;
int got;

keep(v)
int v;
{
	got = v;
	return v;
}

main()
{
	int k, j, ci, m;
	char c3, c8;

	/* 1: sizeof gives 1 for char and 2 for everything else */
	if (sizeof(c) != 1 || sizeof(char) != 1 || sizeof(i) != 2 || sizeof(cs) != 2)
		return 1;
	if (sizeof(is) != 2 || sizeof(sa) != 2)
		return 1;
	/* 2: consecutive subscripts are added: t[2][3] is element 5 */
	t[5][0] = 0;
	t[2][3] = 77;
	if (t[5][0] != 77)
		return 2;
	/* 3: constants fold toward zero */
	if (-7 / 2 != -3 || -7 % 2 != -1)
		return 3;
	/* 4: inline power-of-two division rounds toward minus infinity */
	k = -7;
	if (k / 2 != -4 || k % 2 != 1 || k / 8 != -1 || k % 4 != 1)
		return 4;
	/* 5: the library rounds toward zero */
	j = 3;
	if (k / j != -2 || k % j != -1)
		return 5;
	/* 6: char is unsigned */
	c = 255;
	if (c < 0 || c != 255)
		return 6;
	/* 7: a char plus an int is a char, compared unsigned with 0, on either side */
	c = 10;
	i = -300;
	if (c + i < 0 || i + c < 0 || c - i < 0)
		return 7;
	r = i + c;
	if (r != -290)
		return 7;
	if (!(i * c > 0))
		return 7;
	/* 8: an int minus a char, and an expression plus a char, are ints */
	if (!(i - c < 0) || !((i + 1) + c < 0))
		return 8;
	/* 9: copied to an int, the char takes part in signed arithmetic */
	ci = c;
	if (!(i + ci < 0))
		return 9;
	/* 10: int with unsigned is unsigned */
	u = 1;
	if (!(i + u > 1))
		return 10;
	/* 11: int comparison is signed */
	if (i > 1)
		return 11;
	/* 12: a negated small constant keeps the char type: -1 < 1 is false */
	if (-1 < 1)
		return 12;
	m = -1;
	if (!(m < 1))
		return 12;
	/* 13: int >> unsigned shifts in zeros */
	k = -16;
	u = 1;
	if ((k >> u) != 32760)
		return 13;
	/* 14: the difference of two pointers is divided unsigned */
	if (&is[0] - &is[3] != 32765)
		return 14;
	/* 15: a char subtraction stored is -5, passed in a call statement 251 */
	c3 = 3;
	c8 = 8;
	k = c3 - c8;
	if (k != 0 - 5)
		return 15;
	keep(c3 - c8);
	m = 251;
	if (got != m)
		return 15;
	return 0;
}
