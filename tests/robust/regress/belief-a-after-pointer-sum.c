/* After the ADDD that adds a local pointer to a byte index A is no longer 0, and X is
   not the frame copy before the XGDX that follows (the checking mode reported "A=0, but ...").
   Found by wholetest (seed 90).
   Returns 0 when every check passes, else the number of the first that fails. */
char gb[4];
int g1;

f()
{
	int k, s;
	char *p;
	s = 0;
	p = &gb[1];
	for (k = 0; k != 3; k++)
		if (*(p + (g1 & 1)))
			s = s + 256;
	return s;
}

main()
{
	gb[1] = 1;
	g1 = 254;
	if (f() != 768)
		return 1;
	return 0;
}
