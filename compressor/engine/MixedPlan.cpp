#include "compressor/engine/MixedPlan.h"

#include <algorithm>
#include <numeric>

namespace quillmote::Compressor {

namespace {

// Objects shared by several pages tried as one group each, largest first: enough for the
// fonts and images that decide a document, while the time stays small for any page count.
constexpr std::size_t sharedGroupsTried = 256;

// The choice being improved, with how many kept pages draw from each object.
class Choosing {
public:
    Choosing(const PageCosts& costs, const std::vector<std::optional<std::int64_t>>& pictureCost)
        : costs_(costs),
          pictureCost_(pictureCost),
          choice_(costs.objects.size(), false),
          keptUsers_(costs.sizes.size(), 0) {
        for (const auto& objects : costs.objects) {
            for (const int object : objects)
                ++keptUsers_[static_cast<std::size_t>(object)];
        }
    }

    bool canBePicture(std::size_t page) const {
        return !costs_.mustKeep[page] && pictureCost_[page].has_value();
    }

    // What the copy's cost changes by when `page` flips between kept and picture.
    std::int64_t changeOfFlipping(std::size_t page) const {
        std::int64_t change = 0;
        for (const int object : costs_.objects[page]) {
            const int users = keptUsers_[static_cast<std::size_t>(object)];
            const std::int64_t size = costs_.sizes[static_cast<std::size_t>(object)];
            if (!choice_[page] && users == 1)
                change -= size;
            else if (choice_[page] && users == 0)
                change += size;
        }
        return change + (choice_[page] ? -*pictureCost_[page] : *pictureCost_[page]);
    }

    void flip(std::size_t page) {
        const int step = choice_[page] ? 1 : -1;
        for (const int object : costs_.objects[page])
            keptUsers_[static_cast<std::size_t>(object)] += step;
        choice_[page] = !choice_[page];
    }

    // Flips each page on its own where that makes the copy smaller, until none does.
    void flipSinglePages() {
        for (bool changed = true; changed;) {
            changed = false;
            for (std::size_t page = 0; page < choice_.size(); ++page) {
                if (canBePicture(page) && changeOfFlipping(page) < 0) {
                    flip(page);
                    changed = true;
                }
            }
        }
    }

    // Makes every page drawing from a shared object a picture at once, where the object is
    // freed only that way and the whole group costs less as pictures.
    void flipSharedGroups() {
        std::vector<std::vector<std::size_t>> users(costs_.sizes.size());
        for (std::size_t page = 0; page < costs_.objects.size(); ++page) {
            for (const int object : costs_.objects[page])
                users[static_cast<std::size_t>(object)].push_back(page);
        }
        std::vector<std::size_t> shared;
        for (std::size_t object = 0; object < users.size(); ++object) {
            if (users[object].size() > 1)
                shared.push_back(object);
        }
        std::sort(shared.begin(), shared.end(),
                  [&](std::size_t a, std::size_t b) { return costs_.sizes[a] > costs_.sizes[b]; });
        shared.resize(std::min(shared.size(), sharedGroupsTried));
        for (const std::size_t object : shared) {
            const auto& group = users[object];
            if (!std::all_of(group.begin(), group.end(),
                             [&](std::size_t page) { return choice_[page] || canBePicture(page); }))
                continue;
            std::int64_t change = 0;
            std::vector<std::size_t> flipped;
            for (const std::size_t page : group) {
                if (!choice_[page]) {
                    change += changeOfFlipping(page);
                    flip(page);
                    flipped.push_back(page);
                }
            }
            if (change >= 0) {
                for (auto page = flipped.rbegin(); page != flipped.rend(); ++page)
                    flip(*page);
            }
        }
    }

    // Keeps again each picture whose page costs less kept, now that others have changed.
    void keepPagesBack() {
        for (std::size_t page = 0; page < choice_.size(); ++page) {
            if (choice_[page] && changeOfFlipping(page) < 0)
                flip(page);
        }
    }

    MixedChoice choice() const { return choice_; }

private:
    const PageCosts& costs_;
    const std::vector<std::optional<std::int64_t>>& pictureCost_;
    MixedChoice choice_;
    std::vector<int> keptUsers_;
};

}  // namespace

std::int64_t PageCosts::mostFreedBy(int index) const {
    const auto& own = objects[static_cast<std::size_t>(index)];
    return std::accumulate(own.begin(), own.end(), std::int64_t{0}, [&](std::int64_t sum, int object) {
        return sum + sizes[static_cast<std::size_t>(object)];
    });
}

MixedChoice choosePictures(const PageCosts& costs,
                           const std::vector<std::optional<std::int64_t>>& pictureCost) {
    Choosing choosing(costs, pictureCost);
    choosing.flipSinglePages();
    choosing.flipSharedGroups();
    choosing.flipSinglePages();
    choosing.keepPagesBack();
    return choosing.choice();
}

std::int64_t costOf(const PageCosts& costs, const std::vector<std::optional<std::int64_t>>& pictureCost,
                    const MixedChoice& choice) {
    std::vector<bool> kept(costs.sizes.size(), false);
    std::int64_t cost = 0;
    for (std::size_t page = 0; page < choice.size(); ++page) {
        if (choice[page]) {
            cost += *pictureCost[page];
            continue;
        }
        for (const int object : costs.objects[page])
            kept[static_cast<std::size_t>(object)] = true;
    }
    for (std::size_t object = 0; object < kept.size(); ++object) {
        if (kept[object])
            cost += costs.sizes[object];
    }
    return cost;
}

}  // namespace quillmote::Compressor
