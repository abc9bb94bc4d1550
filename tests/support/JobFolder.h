// A fresh, empty folder made the current directory for one test, as the
// folder a technician starts the updater in. Removed with all it holds
// when the test ends, and the earlier current directory restored.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

class JobFolder {
public:
    // `name` goes into the folder's name; an empty `path` makes one under
    // the temporary folder, else that folder is made and used.
    explicit JobFolder(const std::string& name, const std::string& path = "");
    ~JobFolder();
    JobFolder(const JobFolder&) = delete;
    JobFolder& operator=(const JobFolder&) = delete;

    // The folder as the jobs read it: no backslash at the end (but for a
    // drive root).
    const std::string& Path() const { return m_path; }
    std::string PathOf(const std::string& relative) const;

    // Writes a file below the folder, making its folders.
    void Write(const std::string& relative, const Bytes& bytes) const;
    void Write(const std::string& relative, const std::string& text) const;
    bool Exists(const std::string& relative) const;
    Bytes Read(const std::string& relative) const;
    // The names directly in the folder (or in one of its folders), sorted.
    std::vector<std::string> List(const std::string& relative = "") const;

private:
    std::string m_path;
    std::string m_previous;
    bool m_made = false;
};

// A file's bytes; empty when it cannot be read.
Bytes ReadFileBytes(const std::string& path);

// A Linux path as Wine's drive Z: shows it.
std::string WindowsPath(const std::string& unixPath);

// Removes a folder and all it holds.
void RemoveTree(const std::string& path);
