// Runs a fuzz target's LLVMFuzzerTestOneInput over saved inputs without
// libFuzzer, so that the ordinary build replays the corpus in the test
// suite. Arguments are files or folders (every regular file in a folder, in
// name order). A failed check inside the target aborts the run; an argument
// that holds no input fails it too, so an emptied corpus does not pass.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size);

namespace fs = std::filesystem;

namespace {

std::vector<fs::path> inputsOf(const fs::path &argument)
{
    std::vector<fs::path> files;
    std::error_code ec;
    if (fs::is_directory(argument, ec)) {
        for (const auto &entry : fs::directory_iterator(argument, ec))
            if (entry.is_regular_file())
                files.push_back(entry.path());
        std::sort(files.begin(), files.end());
    } else if (fs::is_regular_file(argument, ec)) {
        files.push_back(argument);
    }
    return files;
}

bool replay(const fs::path &file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return false;
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad())
        return false;
    // A buffer of exactly the input's size, as libFuzzer passes it, so that a
    // sanitizer build sees any read past its end.
    std::unique_ptr<uint8_t[]> data(new uint8_t[bytes.size() + (bytes.empty() ? 1 : 0)]);
    std::copy(bytes.begin(), bytes.end(), data.get());
    LLVMFuzzerTestOneInput(data.get(), bytes.size());
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <input file or folder>...\n", argv[0]);
        return 2;
    }
    std::size_t total = 0;
    for (int i = 1; i < argc; ++i) {
        const std::vector<fs::path> files = inputsOf(argv[i]);
        if (files.empty()) {
            std::fprintf(stderr, "%s: no inputs\n", argv[i]);
            return 1;
        }
        for (const fs::path &file : files) {
            std::printf("replaying %s\n", file.string().c_str());
            std::fflush(stdout);
            if (!replay(file)) {
                std::fprintf(stderr, "%s: cannot read\n", file.string().c_str());
                return 1;
            }
            ++total;
        }
    }
    std::printf("replayed %zu inputs\n", total);
    return 0;
}
