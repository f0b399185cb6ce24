/* A store into a local array at an index computed by an unsigned remainder, with the
   value an increment of another local (the frame copy is taken again between them),
   in a small frame and in one of 184 bytes. Found by wholetest (seeds 613, 1393).
   Returns 0 when every check passes, else the number of the first that fails. */
unsigned g2;

small()
{
	int l1;
	int a0[8];
	int i;
	for (i = 0; i < 8; i++)
		a0[i] = 0;
	l1 = 258;
	a0[g2 % 8] = l1++;
	return a0[g2 % 8] + l1;
}

big()
{
	unsigned l0;
	int a0[92];
	l0 = 0x849E;
	a0[g2 % 92] = l0;
	return a0[g2 % 92] == 0x849E;
}

main()
{
	g2 = 0;
	if (small() != 517)
		return 1;
	g2 = 31630;
	if (big() != 1)
		return 2;
	g2 = 13;
	if (small() != 517)
		return 3;
	return 0;
}
