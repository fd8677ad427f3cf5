#pragma once

#include <string>
#include <vector>

class TMemoryStream;

// An ordered list of 8-bit text lines, each without its line break, with a counted update bracket.
class TStrings
{
public:
    TStrings() = default;
    TStrings(const TStrings &) = delete;
    TStrings &operator=(const TStrings &) = delete;
    virtual ~TStrings() = default;

    virtual int Count() const = 0;
    virtual std::string Get(int index) const = 0;
    // The line as the list holds it, for reading without a copy; null for a list that does not
    // keep its lines as strings, whose lines are read with Get.
    virtual const std::string *storedLine(int index) const
    {
        (void)index;
        return nullptr;
    }
    virtual void Clear() = 0;
    virtual void Insert(int index, const std::string &line) = 0;

    // Appends a line at the end and returns its index.
    virtual int Add(const std::string &line);
    void AddStrings(const TStrings &source);
    // Clears the list, then appends every line of source in order, inside an update bracket.
    virtual void Assign(const TStrings &source);

    virtual int Capacity() const { return Count(); }
    virtual void SetCapacity(int capacity) { (void)capacity; }

    // Every line followed by CR LF, the last one included.
    virtual std::string Text() const;
    // Writes Text() into the stream at its position, as one write.
    virtual void SaveToStream(TMemoryStream &stream) const;
    // Replaces the lines with those of the bytes from the stream's position to its end.
    virtual void LoadFromStream(TMemoryStream &stream) = 0;
    void LoadFromFile(const std::string &fileName);

    // Brackets nest: the list hears of them only when the count leaves 0 and when it returns to 0.
    void BeginUpdate();
    void EndUpdate();
    int UpdateCount() const { return m_updateCount; }

protected:
    virtual void SetUpdateState(bool updating) { (void)updating; }

private:
    int m_updateCount = 0;
};

// Keeps a list's update bracket open for one scope, and closes it on every way out of it.
class UpdateBracket
{
public:
    explicit UpdateBracket(TStrings &lines) : m_lines(lines) { m_lines.BeginUpdate(); }
    ~UpdateBracket() { m_lines.EndUpdate(); }
    UpdateBracket(const UpdateBracket &) = delete;
    UpdateBracket &operator=(const UpdateBracket &) = delete;

private:
    TStrings &m_lines;
};

// A line list held in memory, unsorted: lines keep the order they were given.
class TStringList : public TStrings
{
public:
    TStringList() = default;

    int Count() const override { return int(m_lines.size()); }
    std::string Get(int index) const override;
    const std::string *storedLine(int index) const override;
    void Clear() override { m_lines.clear(); }
    void Insert(int index, const std::string &line) override;
    int Add(const std::string &line) override;

    int Capacity() const override { return int(m_lines.capacity()); }
    void SetCapacity(int capacity) override;

    std::string Text() const override;
    // Writes Text() straight into the stream's memory, with no copy of the text in between.
    void SaveToStream(TMemoryStream &stream) const override;
    void LoadFromStream(TMemoryStream &stream) override;

private:
    size_t textSize() const;
    void checkIndex(int index, int limit) const;

    std::vector<std::string> m_lines;
};

// Splits 8-bit text at every CR LF, lone LF and lone CR; a break at the very end opens no line.
std::vector<std::string> splitLines(const char *data, size_t size);
