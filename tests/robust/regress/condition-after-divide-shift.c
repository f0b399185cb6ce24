/* a signed division by 2, 4 or 8 tested as a condition branches on the Z flag of the last RORB, which says nothing of A: (x + 2) / 8 is -4096 for x = 32767, with a low byte of 0
   The inline arithmetic shifts (ASRA, RORB) leave N and Z of B alone while the flags
   are still believed to reflect D, so no test is written before the branch. Found by
   wholetest (seed 7715).
   Returns 0 when every check passes, else the number of the first that fails. */
char gb[4];
int g0;

f(x)
int x;
{
	if ((x + 2) / 8)
		return 1;
	return 0;
}

g(x)
int x;
{
	return (x - 1) / 4 ? 1 : 0;
}

store()
{
	char *p0;
	p0 = gb;
	if ((g0 + 2) / 8)
		*(p0 + 1) -= 300;
	return gb[1];
}

main()
{
	if (f(32767) != 1)
		return 1;
	if (g(0x8001) != 1)
		return 2;
	if (f(6) != 1)
		return 3;
	if (f(3) != 0)
		return 4;
	g0 = 32767;
	if (store() != 212)
		return 5;
	return 0;
}
