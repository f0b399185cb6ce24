/* /= by a constant of a global char element at a computed index: B does not hold the
   constant after the division (the checking mode reported "B=7, but ...").
   Found by wholetest (seed 19).
   Returns 0 when every check passes, else the number of the first that fails. */
char gb[4];

f()
{
	int k1;
	k1 = 2;
	gb[k1] /= 7;
	return gb[2];
}

main()
{
	gb[2] = 200;
	if (f() != 28)
		return 1;
	return 0;
}
