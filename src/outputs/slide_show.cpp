/*
 * Drives one slide show through requests to ImpressShow that are answered later. A start goes
 * through Held to load, whose answer leads to runOpenDocument, whose answer in turn arms the
 * length timer; a held document skips the load. Every start and stop raises m_generation, and the
 * load and run answers are dropped when the number they captured is no longer current. The path
 * and total of the last load are kept so that a held document can run again.
 */
#include "slide_show.h"

#include "output_table.h"
#include "settings/keys.h"
#include "common/clock.h"
#include "common/context.h"
#include "settings/fields.h"
#include "common/notifier.h"
#include "slide_show_texts.h"
#include "slide_show_timing.h"

namespace kadrel {

class SlideShow::Held : public HeldOutput {
public:
    explicit Held(SlideShow &owner) : m_owner(owner) {}

protected:
    void load(const OutputStart &request) override { m_owner.load(request); }
    // The held document runs again from its first slide, whatever the new start names.
    void resume() override
    {
        // Without an open document there is nothing to resume, so the request that start has just
        // stored is loaded in full.
        if (m_owner.m_show.hasDocument())
            m_owner.runOpenDocument();
        else
            m_owner.load(m_owner.m_request);
    }
    void pause() override { m_owner.hold(); }
    void unload() override { m_owner.unload(); }

private:
    SlideShow &m_owner;
};

SlideShow::SlideShow(Context &context, ImpressShow &show, const OutputTable &outputs, QObject *parent)
    : QObject(parent), m_context(context), m_show(show), m_outputs(outputs),
      m_lengthTimer(context.clock.createTimer(key::SlideShowLengthTimer)), m_held(std::make_unique<Held>(*this))
{
    m_lengthTimer->setSingleShot(true);
    // Whether to hold is asked when the time runs out, so a hold code changed during the show
    // still counts.
    m_lengthTimer->setCallback([this] { stop(m_outputs.holdAtStop(u'p')); });
}

// Defined here, where Held and Timer are complete types, as the unique_ptr members require.
SlideShow::~SlideShow() = default;

bool SlideShow::isHeld() const
{
    return m_held->isHeld();
}

void SlideShow::start(const OutputStart &request)
{
    // A timer of an earlier show must not end this one while it loads.
    m_lengthTimer->stop();
    // The number is raised and the request stored before Held is called: load and runOpenDocument
    // capture the one, resume may read the other.
    ++m_generation;
    m_request = request;
    m_held->start(request);
}

void SlideShow::stop(Hold hold)
{
    ++m_generation;
    m_held->stop(hold);
}

void SlideShow::load(const OutputStart &request)
{
    const QString argument = request.planLine.isEmpty() ? m_context.fields.text(key::SlideShowFile) : request.slotText;
    const QString path = slideShowFile(m_context.fields, m_context.notifier, argument);
    const quint64 generation = m_generation;
    m_show.load(path, [this, generation, path](const std::vector<double> &slideSeconds,
                                               const std::optional<ShowFailure> &failure) {
        // If load captured 5 and a stop has since made it 6, the answer neither changes the
        // caption nor runs the show.
        if (generation != m_generation)
            return;
        if (failure) {
            report(path, *failure);
            return;
        }
        m_path = path;
        m_totalSeconds = totalAdvanceSeconds(slideSeconds);
        m_context.fields.setCaption(key::SlideShowResultLabel,
                                    slideShowCaption(m_totalSeconds, static_cast<qsizetype>(slideSeconds.size())));
        runOpenDocument();
    });
}

// The length timer is armed when the run is answered, so loading time does not shorten the show: a
// total of 90 s gives 90000 ms from that moment. A resumed document uses the total from its load.
void SlideShow::runOpenDocument()
{
    const quint64 generation = m_generation;
    m_show.run(placement(), [this, generation](const std::optional<ShowFailure> &failure) {
        if (generation != m_generation)
            return;
        if (failure) {
            report(m_path, *failure);
            return;
        }
        // A show without timings is ended by the dispatcher's stop only.
        if (m_totalSeconds > 0)
            m_lengthTimer->start(m_totalSeconds * 1000);
        emit running();
    });
}

void SlideShow::hold()
{
    // With direct output the show stays where the office put it.
    if (m_context.fields.isOn(key::SlideShowDirectOutput) || !m_show.isOpen())
        return;
    m_show.hold([this](const std::optional<ShowFailure> &failure) {
        // Moving the show out of sight is best effort, as the operator cannot act on it.
        if (failure)
            qCWarning(slidesLog).noquote() << "the show could not be held:" << failure->text;
    });
}

void SlideShow::unload()
{
    if (!m_show.isOpen())
        return;
    // This answer is not checked against m_generation: a failed close is reported even after a
    // newer start.
    m_show.close([this](const std::optional<ShowFailure> &failure) {
        if (failure)
            report(m_path, *failure);
    });
}

ShowPlacement SlideShow::placement() const
{
    const Fields &fields = m_context.fields;
    if (fields.isOn(key::SlideShowDirectOutput))
        return ShowPlacement{.rectangle = {}, .fullScreen = true, .display = directOutputDisplay};
    // The result is used without a null check, so the output table must keep an entry for "p",
    // with all four rectangle keys set.
    const RectangleKeys &keys = findOutputKind(u'p')->rectangle;
    return ShowPlacement{.rectangle = QRect(fields.integer(keys.left), fields.integer(keys.top),
                                            fields.integer(keys.width), fields.integer(keys.height)),
                         .fullScreen = false,
                         .display = 0};
}

// An office failure is shown by its own text alone, as it does not concern the file; any other is
// worded with the path.
void SlideShow::report(const QString &path, const ShowFailure &failure)
{
    m_context.notifier.error(
        failure.kind == ShowFailure::Kind::Office ? failure.text : text::SlideShowNotStarted.arg(path, failure.text));
}

} // namespace kadrel
