/* Stores and updates of local array elements at computed indexes: a two-subscript
   element set from an &=, a decrement inside ^= at an unsigned remainder of a 218-byte
   array, an element at 1 - (c >> 7), and a char decrement at a sum of two masks.
   Found by wholetest (seeds 20002, 21838, 29160, 23776).
   Returns 0 when every check passes, else the number of the first that fails. */
unsigned g2;
direct int d0;

f1()
{
	int l2;
	int k0;
	int a0[2][4];
	l2 = 0x8000;
	for (k0 = 0; k0 < 8; k0++)
		a0[k0] = 1;
	a0[g2 % 2][2] = (l2 &= 5);
	return a0[0][3] * 10 + a0[2];
}

f2()
{
	int l0;
	int k0;
	int a0[109];
	l0 = 0xFFFE;
	for (k0 = 0; k0 < 109; k0++)
		a0[k0] = k0;
	if (l0 ^= (a0[g2 % 109]--))
		l0 = l0 + a0[68];
	return l0;
}

f3()
{
	char l2;
	int k0;
	int a0[2][4];
	l2 = 176;
	for (k0 = 0; k0 < 8; k0++)
		a0[k0] = k0 + 5;
	return a0[1 - (l2 >> 7)][0];
}

f4()
{
	unsigned l2;
	int k0;
	char a1[4];
	l2 = 32767;
	for (k0 = 0; k0 < 4; k0++)
		a1[k0] = 0x9711;
	while (k0--)
		--a1[(d0 & 1) + (l2 & 1)];
	return a1[1] + a1[0];
}

main()
{
	g2 = 0xFFFD;
	if (f1() != 1)		/* a0[3] = 0, a0[2] = 1 */
		return 1;
	g2 = 0x8000;
	if (f2() != 0xFFBA + 67)	/* 32768 % 109 = 68 */
		return 2;
	if (f3() != 5)
		return 3;
	d0 = 6;
	if (f4() != 0x0D + 0x11)
		return 4;
	return 0;
}
