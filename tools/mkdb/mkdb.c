/* zelvo_mkdb <schema.sql> <out.db>: writes a fresh SQLite database holding the
   schema. The output is written under a temporary name and renamed, so a failed
   run never leaves a half-built template behind. */
#include <sqlite3.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static char *readAll(const char *path)
{
    FILE *file = fopen(path, "rb");
    if (!file)
        return NULL;
    size_t size = 0, capacity = 4096;
    char *text = malloc(capacity);
    size_t got;
    while (text && (got = fread(text + size, 1, capacity - size - 1, file)) > 0) {
        size += got;
        if (capacity - size < 2) {
            char *bigger = realloc(text, capacity * 2);
            if (!bigger) {
                free(text);
                text = NULL;
                break;
            }
            text = bigger;
            capacity *= 2;
        }
    }
    fclose(file);
    if (text)
        text[size] = '\0';
    return text;
}

int main(int argc, char **argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: %s <schema.sql> <out.db>\n", argv[0]);
        return 2;
    }
    char *schema = readAll(argv[1]);
    if (!schema) {
        fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    size_t length = strlen(argv[2]) + 8;
    char *temporary = malloc(length);
    snprintf(temporary, length, "%s.tmp", argv[2]);
    remove(temporary);

    sqlite3 *db = NULL;
    char *error = NULL;
    int rc = sqlite3_open(temporary, &db);
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, schema, NULL, NULL, &error);
    if (rc != SQLITE_OK)
        fprintf(stderr, "%s: %s\n", argv[1], error ? error : sqlite3_errmsg(db));
    sqlite3_free(error);
    sqlite3_close(db);
    free(schema);
    if (rc == SQLITE_OK && rename(temporary, argv[2]) != 0) {
        fprintf(stderr, "cannot write %s\n", argv[2]);
        rc = SQLITE_ERROR;
    }
    if (rc != SQLITE_OK)
        remove(temporary);
    free(temporary);
    return rc == SQLITE_OK ? 0 : 1;
}
