/* An int ANDed with a char element of a local array, as a statement after a loop: Z
   does not reflect D afterwards (the checking mode reported "Z=D, but ...").
   Found by wholetest (seed 3).
   Returns 0 when every check passes, else the number of the first that fails. */
int g1;

f()
{
	int k0;
	char a0[2][4];
	for (k0 = 0; k0 < 8; k0++)
		a0[k0] = k0;
	a0[2] = 1;
	g1 & a0[0][2];
	return g1 & a0[0][2];
}

main()
{
	g1 = 0x1235;
	if (f() != 1)
		return 1;
	return 0;
}
