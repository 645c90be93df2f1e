#pragma once
// The cluster daemon's process object, alive for one launchConfiguration call: it completes the
// application's configuration (hosts, displays, gateway, parameters, ports, automatic tile
// layout from the resources file), finds the render-unit program and the launcher, answers the
// application and starts the launcher.
//
// The launcher is "launch-<mode>.sh" found in the daemon's own search locations; a mode sent by
// the application is accepted only as a plain name (letters, digits, '_', '-'), never a path.

#include <Clustra/ScClustra.h>
#include <Clustra/ScException.h>

#include <Quillon/SoType.h>

class ScMSServer;

class ScClustraDaemon : public ScClustra
{
public:
  enum ParsingError
  {
    NO_CONF_ERROR = 0,
    ERR_AUTOCONF_NOT_AVAIL = 1,
    ERR_UNSUPPORTED_CONF = 2,
    ERR_NO_NODES_AVAILABLE = 3,
    ERR_AUTOCONF_IMPOSSIBLE = 4
  };

  ScClustraDaemon();
  ~ScClustraDaemon() override;

  bool checkConfiguration(ScConfig* config) override;
  ParsingError updateConfiguration(ScConfig* config);
  static int searchInConfigTree(SoType type, SoClustraConfig* tree, bool countInherit);
  bool getZnruPath(SbString& path) const;
  bool getLauncherPath(SbString& path) const;
  bool checkFilePath(const SbString& envvar, const SbString& file, SbString& exePath) const;
  SbString checkAccess(const SbString& envvar, const SbString& subdir, const SbString& file, SbString& exePath) const;

  // The launcher mode of this call: CLUSTRA_CLUSTERCOM, or the master node's plain mode name.
  const SbString& getMode() const { return m_mode; }

private:
  SbString m_mode;
};

extern ScClustraDaemon* ClustraDaemonInstance;

// Completes the configuration text received from connection `id` and starts the launcher.
extern "C" ScErrCode launchConfiguration(void* conf, int size, int id, ScMSServer* serverCom);
