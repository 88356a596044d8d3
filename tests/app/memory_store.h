#pragma once
// The user's settings store, kept in memory for the logic's tests: what was
// stored before the start, and every write since.

#include <map>
#include <optional>
#include <string>

#include "app/settings_store.h"

class MemoryStore : public corvina::app::SettingsStore {
  public:
    explicit MemoryStore(std::map<std::string, std::string>& values) : values_(values) {}
    std::optional<std::string> read(const std::string& key) override {
        const auto it = values_.find(key);
        if (it == values_.end())
            return std::nullopt;
        return it->second;
    }
    bool write(const std::string& key, const std::string& value, std::string*) override {
        values_[key] = value;
        return true;
    }
    std::string place() const override { return "memory"; }

  private:
    std::map<std::string, std::string>& values_;
};
