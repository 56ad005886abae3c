#pragma once
// A drive that hands every call the writer must answer to the real writer beneath it, so
// that a test's drive overrides only the calls it changes or counts. The calls the
// interface answers itself (the current hash, hashes taken ahead, settled stamps, parts
// read back) keep the interface's own answers unless a test's drive overrides them too.
#include "drive-and-files/FileDriveWriter.h"

#include <memory>

namespace orrery::test {

class ForwardingDrive : public DriveWriter {
public:
    explicit ForwardingDrive(std::shared_ptr<FileDriveWriter> real) : real_(std::move(real)) {}

    std::vector<std::string> listFiles() override { return real_->listFiles(); }
    std::optional<std::string> sha256(const std::string& p, const std::function<bool()>& c) override {
        return real_->sha256(p, c);
    }
    bool exists(const std::string& p) override { return real_->exists(p); }
    std::set<std::string> names(const std::string& f) override { return real_->names(f); }
    std::optional<int64_t> size(const std::string& p) override { return real_->size(p); }
    int64_t nameLimit() const override { return real_->nameLimit(); }
    int64_t freeBytes() override { return real_->freeBytes(); }
    int64_t allocationUnit() const override { return real_->allocationUnit(); }
    PartHandle makePart() override { return real_->makePart(); }
    Sealed sealFully(const PartHandle& p) override { return real_->sealFully(p); }
    Sealed seal(const PartHandle& p) override { return real_->seal(p); }
    void fullSync() override { real_->fullSync(); }
    void verify(const PartHandle& p, const Sealed& s) override { real_->verify(p, s); }
    void place(const PartHandle& p, const std::string& path, std::optional<Date> m, const std::optional<std::string>& r,
               bool f) override {
        real_->place(p, path, m, r, f);
    }
    void discard(const PartHandle& p) noexcept override { real_->discard(p); }
    void move(const std::string& from, const std::string& to) override { real_->move(from, to); }
    void setDate(Date d, const std::string& p) override { real_->setDate(d, p); }
    void write(ByteView b, const std::string& p, const std::optional<std::string>& r) override { real_->write(b, p, r); }
    void lockFolder() override { real_->lockFolder(); }
    void unlockFolder() noexcept override { real_->unlockFolder(); }
    int64_t clearInProgress() override { return real_->clearInProgress(); }
    bool removeDetailsFile(const std::string& p, const std::string& s) override { return real_->removeDetailsFile(p, s); }
    bool removeFolderIfEmpty(const std::string& p) override { return real_->removeFolderIfEmpty(p); }
    bool removeNonFile(const std::string& p) noexcept override { return real_->removeNonFile(p); }

protected:
    FileDriveWriter& real() { return *real_; }

private:
    std::shared_ptr<FileDriveWriter> real_;
};

}  // namespace orrery::test
