// fuzz_replay_<effect> FILE_OR_FOLDER...: runs the frame fuzzer's checks (frame_fuzz.cpp) on
// the given inputs without libFuzzer, so that the committed corpus, and with it every fault
// the fuzzers found, is replayed by the plain native build too. A failed check aborts.
#include <dirent.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

bool ReplayFile(const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return false;
    std::vector<uint8_t> bytes;
    uint8_t chunk[4096];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
    std::fclose(file);
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    int replayed = 0;
    for (int i = 1; i < argc; ++i) {
        if (DIR* folder = opendir(argv[i])) {
            while (const dirent* entry = readdir(folder)) {
                if (entry->d_name[0] == '.') continue;
                replayed += ReplayFile(std::string(argv[i]) + "/" + entry->d_name) ? 1 : 0;
            }
            closedir(folder);
        } else if (ReplayFile(argv[i])) {
            ++replayed;
        } else {
            std::fprintf(stderr, "cannot read %s\n", argv[i]);
            return 2;
        }
    }
    std::printf("%d inputs replayed, no fault\n", replayed);
    return replayed > 0 ? 0 : 1;
}
