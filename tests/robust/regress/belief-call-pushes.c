/* A call with three arguments (a char element at a loop counter's index, two array
   addresses) inside two nested while loops: the words pushed are counted right (the
   checking mode reported "P=2, but ... (P=3)").
   Found by wholetest (seed 70).
   Returns 0 when every check passes, else the number of the first that fails. */
int ga[8];
int gm[4][4];
int calls;

h0(a, b, c)
char a;
char *b;
int *c;
{
	calls = calls + a + c[1];
	return 0;
}

f()
{
	int k0;
	char k1;
	char a1[2][4];
	int *p0;
	p0 = &gm[2];
	k0 = 1;
	while (k0--) {
		k1 = 3;
		while (k1--)
			h0(ga[k1], a1, gm);
	}
	return calls;
}

main()
{
	ga[0] = 1;
	ga[1] = 2;
	ga[2] = 3;
	gm[1] = 10;
	if (f() != 36)
		return 1;
	return 0;
}
