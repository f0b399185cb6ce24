/* a for condition of a ROM element compared with 300 || a char element: Z was believed to reflect D where it does not (tovcc --check: "Z=D, but ...")
   Found by wholetest (seed 2; frame-char-decrement-index.c shows it as well).
   Returns 0 when every check passes, else the number of the first that fails. */
int rt[8] = {1, 2, 3, 4, 5, 6, 7, 8};
char gb[4];

f()
{
	int k0;
	for (k0 = 2; (rt[1] > 300) || gb[2]; k0++)
		gb[2] = 0;
	return k0;
}

main()
{
	gb[2] = 1;
	if (f() != 3)
		return 1;
	return 0;
}
