// Writes the test text: yartogen SIZE FILE
#include "yartotext.h"

#include <cstdio>
#include <cstdlib>
#include <string>

// Returns 2 for wrong arguments and 1 when the file cannot be opened or fully written.
int main(int argc, char *argv[])
{
    if (argc != 3) {
        std::fputs("usage : yartogen TAILLE FICHIER\n", stderr);
        return 2;
    }
    char *end = nullptr;
    const long long size = std::strtoll(argv[1], &end, 10);
    // An empty argument would parse as 0, so it is refused first; "12x" fails because parsing
    // stops at 'x'.
    if (*argv[1] == '\0' || *end != '\0' || size < 0) {
        std::fprintf(stderr, "yartogen : taille invalide « %s »\n", argv[1]);
        return 2;
    }
    const std::string text = generateYartoText(size);
    std::FILE *file = std::fopen(argv[2], "wb");
    if (!file) {
        std::perror(argv[2]);
        return 1;
    }
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // fclose comes first so that it runs even after a short write; it also reports errors in
    // flushing buffered bytes.
    if (std::fclose(file) != 0 || !written) {
        std::perror(argv[2]);
        return 1;
    }
    return 0;
}
