/* Port toggle loop: flips bit 0 of port 1 ten times and counts the flips.
   On tovsim memory is plain RAM, so the port is an ordinary byte. */
direct char flips;

main()
{
	char *port;
	int i;

	port = 2;		/* port 1 data register of the HD6301 */
	for (i = 0; i < 10; i++) {
		*port = *port ^ 1;
		flips++;
	}
	return flips - 10;	/* 0: every flip counted */
}
