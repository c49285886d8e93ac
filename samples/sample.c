/*
 * wordfreq.c - count the words of a text and list the most frequent ones.
 *
 * A small, complete C program, kept as a sample listing for kesto: it has
 * tab-indented code, a few lines longer than a half is wide, and a form
 * feed between its two sections, so one sheet shows most of what a
 * listing looks like.
 */

#include <ctype.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define TABLE_SIZE	4096	/* buckets in the hash table */
#define WORD_MAX	64	/* longest word kept whole */

struct word {
	char		*text;
	unsigned long	count;
	struct word	*next;
};

static struct word *table[TABLE_SIZE];
static unsigned long distinct;

/* FNV-1a: small, fast and good enough for words. */
static unsigned long
hash(const char *s)
{
	unsigned long h = 2166136261u;

	while (*s != '\0') {
		h ^= (unsigned char)*s++;
		h *= 16777619u;
	}
	return h % TABLE_SIZE;
}

static void *
xmalloc(size_t n)
{
	void *p = malloc(n);

	if (p == NULL) {
		perror("wordfreq");
		exit(1);
	}
	return p;
}

static void
count_word(const char *text)
{
	unsigned long h = hash(text);
	struct word *w;

	for (w = table[h]; w != NULL; w = w->next)
		if (strcmp(w->text, text) == 0) {
			w->count++;
			return;
		}
	w = xmalloc(sizeof *w);
	w->text = xmalloc(strlen(text) + 1);
	strcpy(w->text, text);
	w->count = 1;
	w->next = table[h];
	table[h] = w;
	distinct++;
}

static void
read_words(FILE *in)
{
	char word[WORD_MAX + 1];
	size_t len = 0;
	int c;

	while ((c = getc(in)) != EOF) {
		if (isalnum(c) || c == '_') {
			if (len < WORD_MAX)
				word[len++] = (char)tolower(c);
			continue;
		}
		if (len > 0) {
			word[len] = '\0';
			count_word(word);
			len = 0;
		}
	}
	if (len > 0) {
		word[len] = '\0';
		count_word(word);
	}
}

/* Listing: the words in order of falling count, ties in alphabetical order. */

static int
by_count(const void *a, const void *b)
{
	const struct word *x = *(const struct word *const *)a;
	const struct word *y = *(const struct word *const *)b;

	if (x->count != y->count)
		return x->count < y->count ? 1 : -1;
	return strcmp(x->text, y->text);
}

static void
list_words(unsigned long limit)
{
	struct word **all = xmalloc(distinct * sizeof *all);
	unsigned long i, n = 0;
	struct word *w;

	for (i = 0; i < TABLE_SIZE; i++)
		for (w = table[i]; w != NULL; w = w->next)
			all[n++] = w;
	qsort(all, n, sizeof *all, by_count);
	for (i = 0; i < n && i < limit; i++)
		printf("%8lu\t%s\n", all[i]->count, all[i]->text);
	free(all);
}

int
main(int argc, char **argv)
{
	unsigned long limit = 20;
	int i;

	if (argc > 1 && strncmp(argv[1], "-n", 2) == 0) {
		limit = strtoul(argv[1] + 2, NULL, 10);	/* -n50 lists fifty words instead of the usual twenty */
		argc--;
		argv++;
	}
	if (argc == 1)
		read_words(stdin);
	for (i = 1; i < argc; i++) {
		FILE *in = fopen(argv[i], "r");

		if (in == NULL) {
			perror(argv[i]);
			continue;
		}
		read_words(in);
		fclose(in);
	}
	list_words(limit);
	printf("%lu distinct words\n", distinct);
	return 0;
}
