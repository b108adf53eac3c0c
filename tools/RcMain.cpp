// ktrc: compiles a resource script into a C++ table linked into its module.
//   ktrc --module <name> [--program] [-I <dir>]... -o <out.cpp> [--depfile <out.d>] <script.rc>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "tools/RcModel.h"

// Returns 0 on success, 1 when the script or a file fails, and 2 for a wrong command line.
int main(int argc, char** argv)
{
    std::string module, output, depfile, script;
    bool program = false;
    std::vector<std::string> includes;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--module" && i + 1 < argc)
            module = argv[++i];
        else if (arg == "--program")
            program = true;
        else if (arg == "-I" && i + 1 < argc)
            includes.push_back(argv[++i]);
        else if (arg == "-o" && i + 1 < argc)
            output = argv[++i];
        else if (arg == "--depfile" && i + 1 < argc)
            depfile = argv[++i];
        else if (!arg.empty() && arg[0] != '-')
            script = arg;
        else {
            // An option that needs a value but comes last ends up here too, since its i + 1 < argc
            // test fails. If several scripts are named, the last one is kept.
            std::fprintf(stderr, "ktrc: unknown argument %s\n", arg.c_str());
            return 2;
        }
    }
    if (module.empty() || output.empty() || script.empty()) {
        std::fprintf(stderr, "usage: ktrc --module <name> [--program] [-I dir] -o <out.cpp> "
                             "[--depfile f] <script.rc>\n");
        return 2;
    }
    try {
        // The script is compiled and the whole text built before any file is opened, so an error
        // in the script leaves the old output in place.
        const ktrc::RcModel model = ktrc::CompileScript(script, includes);
        const std::string text = ktrc::EmitTable(model, module, program, script);
        // Written whole, then renamed, so a failed run never leaves half a source behind.
        const std::string temporary = output + ".tmp";
        {
            // The inner block closes the stream before the rename, so that buffered text reaches
            // the file first.
            std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
            out << text;
            if (!out)
                throw ktrc::RcError(output + ": cannot be written");
        }
        if (std::rename(temporary.c_str(), output.c_str()) != 0)
            throw ktrc::RcError(output + ": cannot be written");
        if (!depfile.empty()) {
            std::ofstream dep(depfile, std::ios::binary | std::ios::trunc);
            // Writes a make rule: the output, a colon, then one dependency on each continued line.
            dep << output << ":";
            for (const std::string& d : model.dependencies)
                dep << " \\\n  " << d;
            dep << "\n";
        }
    } catch (const ktrc::RcError& error) {
        // The message already starts with its place, so nothing is put in front.
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    } catch (const std::exception& error) {
        // Errors of the standard library, such as a number too large for std::stoull, carry no
        // place, so the script is named instead.
        std::fprintf(stderr, "ktrc: %s: %s\n", script.c_str(), error.what());
        return 1;
    }
    return 0;
}
