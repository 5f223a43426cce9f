#include "OfficialEqList.h"

#include "AppShell.h"
#include "CloudListContext.h"
#include "DevicePagesPort.h"
#include "EqItemConversion.h"
#include "Globals.h"
#include "HttpMgr.h"
#include "PagedWidget.h"
#include "SoundEffectPort.h"

#include <QDebug>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

const char *const kDashes = "------------------------------------------";

} // namespace

OfficialEqList::OfficialEqList(AppShell &shell, CloudListContext &context, EqCardBuilder &cards,
                               EqCardBuilder::ItemMap &items, QObject *parent)
    : QObject(parent)
    , m_shell(shell)
    , m_context(context)
    , m_cards(cards)
    , m_items(items)
{
}

OfficialEqList::~OfficialEqList()
{
    // The page that placed the view owns it; one never placed is ours.
    if (m_view && !m_view->parent())
        delete m_view;
}

QWidget *OfficialEqList::view()
{
    if (m_view)
        return m_view;
    m_view = new QWidget;
    m_view->setObjectName(QStringLiteral("widget_office_eq"));
    auto *layout = new QVBoxLayout(m_view);
    layout->setContentsMargins(0, 0, 0, 0);
    m_stack = new QStackedWidget(m_view);
    m_stack->setObjectName(QStringLiteral("stackedwidget_office_eq"));
    m_pager = new PagedWidget(m_view);
    m_pager->setObjectName(QStringLiteral("m_page_widget_office_eq"));
    m_pager->setVisiblePageCount(10);
    layout->addWidget(m_stack, 1);
    layout->addWidget(m_pager);
    connect(m_pager, &PagedWidget::pageChanged, this, &OfficialEqList::onPageChanged);
    return m_view;
}

QJsonObject OfficialEqList::libraryBody() const
{
    return QJsonObject { { QStringLiteral("deviceName"), m_context.requestModelName() } };
}

void OfficialEqList::request(int page, int pageSize, const QJsonObject &extra, bool withToken,
                             std::function<void(const ApiResponse &)> onSuccess, const char *step)
{
    QJsonObject body = extra;
    body.insert(QStringLiteral("page"), page);
    body.insert(QStringLiteral("pageSize"), pageSize);
    body.insert(QStringLiteral("sortType"), 0);
    body.insert(QStringLiteral("eqPointNum"), m_shell.devicePages().getCurrEarDeviceEQPointCount());
    if (CloudListContext::hasDeviceRecord())
        body.insert(QStringLiteral("currentDeviceName"), CloudListContext::displayModelName());
    const qint64 started = m_shell.elapsedMs();
    QPointer<OfficialEqList> self(this);
    const QString stepName = QString::fromLatin1(step);
    Singleton<HttpMgr>::getInstance()->asyncHttpPostReqEQList(
        QUrl(GLOB_ApiBaseUrl + QStringLiteral("v1/eqManage/getHalvorisEqList")), body,
        [self, onSuccess, started, stepName](const ApiResponse &reply, bool ok) {
            if (!self)
                return;
            qDebug().noquote() << "\n" << kDashes;
            qDebug().noquote() << "0" << stepName << "asyncHttpPostReqEQList"
                               << "use time elapsed (ms):" << self->m_shell.elapsedMs() - started;
            if (!ok) {
                qDebug().noquote() << (reply.msg.isEmpty() ? QStringLiteral("请求失败") : reply.msg);
                return;
            }
            onSuccess(reply);
        },
        withToken ? GLOB_LoginAuthorization : QString(), kTimeoutMs);
}

QWidget *OfficialEqList::buildPage(const ApiResponse &reply)
{
    QVector<SoundEffectItem> items;
    EqItemConversion::parseEQData2SoundEffectItem(reply, EqItemConversion::OfficialPage, m_context.conversion(),
                                                  m_items, items);
    return m_cards.createEQDisplayWidget(EqItemConversion::OfficialPage, EqCardBuilder::Official, items,
                                         m_context.cards());
}

void OfficialEqList::onGroupPressed()
{
    view();
    m_shell.soundEffect().setLibraryBarShown(-1);
    request(
        1, kLibraryPageSize, libraryBody(), true,
        [this](const ApiResponse &reply) {
            m_pager->setTotalPages((reply.total + kLibraryPageSize - 1) / kLibraryPageSize);
            m_pager->setCurrentPageSilently(1);
            while (m_stack->count() > 0) {
                QWidget *old = m_stack->widget(0);
                m_stack->removeWidget(old);
                delete old;
            }
            const int pages = (reply.total + kLibraryPageSize - 1) / kLibraryPageSize;
            for (int i = 0; i < pages; ++i)
                m_stack->addWidget(new QWidget);
            QWidget *page = buildPage(reply);
            if (m_stack->count() > 0) {
                QWidget *placeholder = m_stack->widget(0);
                m_stack->removeWidget(placeholder);
                delete placeholder;
            }
            m_stack->insertWidget(0, page);
            m_stack->setCurrentIndex(0);
            qDebug().noquote() << kDashes;
        },
        "m_gbtn_office_eq clicked");
}

void OfficialEqList::onPageChanged(int page)
{
    view();
    m_shell.soundEffect().setLibraryBarShown(-1);
    request(
        page, kLibraryPageSize, libraryBody(), true,
        [this, page](const ApiResponse &reply) {
            QWidget *built = buildPage(reply);
            if (QWidget *old = m_stack->widget(page - 1)) {
                m_stack->removeWidget(old);
                old->deleteLater();
            }
            m_stack->insertWidget(page - 1, built);
            m_stack->setCurrentWidget(built);
            qDebug().noquote() << kDashes;
        },
        "m_page_widget_office_eq pageChanged");
}

void OfficialEqList::initOrQueryOfficialDefaultEQData(const QString &deviceName)
{
    QJsonObject extra { { QStringLiteral("deviceName"), deviceName } };
    if (CloudListContext::displayModelName().contains(QLatin1String("OLVA DSP")))
        extra.insert(QStringLiteral("color"), QStringLiteral("1"));
    request(
        1, kDevicePageSize, extra, false,
        [this, deviceName](const ApiResponse &reply) {
            QVector<SoundEffectItem> items;
            EqItemConversion::parseEQData2SoundEffectItem(reply, EqItemConversion::DevicePresets,
                                                          m_context.conversion(), m_items, items);
            qDebug().noquote() << "获取 " + deviceName + " 官方预设成功 ，共有 " + QString::number(items.size())
                    + " 项预设数据";
            m_shell.soundEffect().setSoundEffectItems(EqItemConversion::DevicePresets,
                                                      m_items.value(EqItemConversion::DevicePresets));
            m_shell.devicePages().createDevicePresetSoundEffectDisplay(deviceName, items);
            qDebug().noquote() << kDashes;
        },
        "initOrQueryOfficialDefaultEQData");
}
