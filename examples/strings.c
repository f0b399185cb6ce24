/* String routines: length, copy, and output on the console port ($FFD0). */
char msg[] = "hello, world\n";
char buf[20];

strlen(s)
char *s;
{
	int n;

	n = 0;
	while (*s++)
		n++;
	return n;
}

strcpy(d, s)
char *d, *s;
{
	while (*d++ = *s++)
		;
}

puts(s)
char *s;
{
	char *con;

	con = 0xFFD0;
	while (*s)
		*con = *s++;
}

main()
{
	strcpy(buf, msg);
	puts(buf);
	return strlen(buf) - 13;	/* 0 when the copy is whole */
}
