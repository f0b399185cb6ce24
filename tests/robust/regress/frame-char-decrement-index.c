/* The value of --a[u % 8] for a local char array, used by ^= on a local char inside a
   longer expression. Found by wholetest (seed 1954).
   Returns 0 when every check passes, else the number of the first that fails. */
unsigned g2;
int gi;

f()
{
	char l0;
	int k0;
	char a0[8];
	l0 = 92;
	for (k0 = 0; k0 < 8; k0++)
		a0[k0] = 0;
	k0 = (l0 ^= (--a0[g2 % 8])) - (0 - gi);
	return k0 + a0[3];
}

main()
{
	g2 = 3;
	gi = 5;
	/* --a0[3] is 255, l0 becomes 92 ^ 255 = 163, plus 5, plus a0[3] = 255 */
	if (f() != 423)
		return 1;
	return 0;
}
